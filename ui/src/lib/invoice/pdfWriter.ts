// A minimal PDF 1.4 file with one JPEG picture per A4 page. The pictures are
// embedded as they are (DCTDecode), never decoded or re-encoded.

export interface PageImage {
  /** The JPEG file's bytes. */
  bytes: Uint8Array;
  /** The picture's size in pixels. */
  width: number;
  height: number;
}

const A4_WIDTH = 595.28;
const A4_HEIGHT = 841.89;
/** "%PDF-1.4" and a comment line of bytes above 127, which marks the file as binary. */
const HEADER = [...new TextEncoder().encode('%PDF-1.4\n'), 0x25, 0xe2, 0xe3, 0xcf, 0xd3, 0x0a];

/** A number rounded half up to two decimals, written without trailing zeros. */
export function pdfNumber(value: number): string {
  // The small nudge keeps values such as 0.125 (stored a hair below) rounding up.
  const hundredths = Math.floor(value * 100 + 0.5 + 1e-7);
  return String(hundredths / 100);
}

/** The text as a PDF hexadecimal string in UTF-16BE with a byte order mark. */
export function pdfTextString(text: string): string {
  let hex = '<FEFF';
  for (let i = 0; i < text.length; i += 1) {
    hex += text.charCodeAt(i).toString(16).toUpperCase().padStart(4, '0');
  }
  return `${hex}>`;
}

/** The drawing commands that place a picture, scaled to fit, centred across the page and against its top. */
export function pageContent(width: number, height: number): string {
  const scale = Math.min(A4_WIDTH / width, A4_HEIGHT / height);
  const w = width * scale;
  const h = height * scale;
  const x = (A4_WIDTH - w) / 2;
  const y = A4_HEIGHT - h;
  return `q ${pdfNumber(w)} 0 0 ${pdfNumber(h)} ${pdfNumber(x)} ${pdfNumber(y)} cm /Im0 Do Q`;
}

class ByteSink {
  private readonly pieces: Uint8Array[] = [];
  private readonly encoder = new TextEncoder();
  length = 0;

  text(value: string): void {
    this.bytes(this.encoder.encode(value));
  }

  bytes(value: Uint8Array | number[]): void {
    const piece = value instanceof Uint8Array ? value : Uint8Array.from(value);
    this.pieces.push(piece);
    this.length += piece.length;
  }

  /** The pieces copied once into one array of exactly the written length. */
  join(): Uint8Array {
    const out = new Uint8Array(this.length);
    let at = 0;
    for (const piece of this.pieces) {
      out.set(piece, at);
      at += piece.length;
    }
    return out;
  }
}

/** The PDF file of the pages, one picture per A4 page, with the title in its document information. */
export function pdfWriter(images: PageImage[], title: string): Uint8Array {
  const sink = new ByteSink();
  const offsets: number[] = [];
  const writeObject = (dictionary: string, stream?: Uint8Array) => {
    offsets.push(sink.length);
    sink.text(`${offsets.length} 0 obj\n${dictionary}\n`);
    if (stream) {
      sink.text('stream\n');
      sink.bytes(stream);
      sink.text('\nendstream\n');
    }
    sink.text('endobj\n');
  };

  sink.bytes(HEADER);
  writeObject('<< /Type /Catalog /Pages 2 0 R >>');
  const kids = images.map((_, i) => `${4 + 3 * i} 0 R`).join(' ');
  writeObject(`<< /Type /Pages /Count ${images.length} /Kids [${kids}] >>`);
  writeObject(`<< /Title ${pdfTextString(title)} >>`);
  images.forEach((image, i) => {
    writeObject(
      '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] ' +
        `/Resources << /XObject << /Im0 ${6 + 3 * i} 0 R >> >> /Contents ${5 + 3 * i} 0 R >>`,
    );
    const content = new TextEncoder().encode(pageContent(image.width, image.height));
    writeObject(`<< /Length ${content.length} >>`, content);
    writeObject(
      `<< /Type /XObject /Subtype /Image /Width ${image.width} /Height ${image.height} ` +
        `/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length ${image.bytes.length} >>`,
      image.bytes,
    );
  });

  const xrefOffset = sink.length;
  let xref = `xref\n0 ${offsets.length + 1}\n0000000000 65535 f \n`;
  for (const offset of offsets) xref += `${String(offset).padStart(10, '0')} 00000 n \n`;
  sink.text(xref);
  sink.text(
    `trailer\n<< /Size ${offsets.length + 1} /Root 1 0 R /Info 3 0 R >>\nstartxref\n${xrefOffset}\n%%EOF\n`,
  );
  return sink.join();
}

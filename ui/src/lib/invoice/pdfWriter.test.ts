import { describe, expect, it } from 'vitest';
import { pageContent, pdfNumber, pdfTextString, pdfWriter, type PageImage } from './pdfWriter';

const latin1 = (bytes: Uint8Array) => Array.from(bytes, (b) => String.fromCharCode(b)).join('');

function fakeJpeg(size: number, seed: number): PageImage {
  const bytes = new Uint8Array(size);
  bytes.set([0xff, 0xd8, 0xff, 0xe0]);
  for (let i = 4; i < size; i += 1) bytes[i] = (i * seed) & 0xff;
  return { bytes, width: 1588, height: 2246 };
}

/** Every "N 0 obj" found in the file, with the offset where it starts. */
function objectOffsets(text: string): Map<number, number> {
  const found = new Map<number, number>();
  for (const match of text.matchAll(/(\d+) 0 obj\n/g)) found.set(Number(match[1]), match.index!);
  return found;
}

function checkStructure(bytes: Uint8Array, pages: number) {
  const text = latin1(bytes);
  const objects = 3 + 3 * pages;
  expect(Array.from(bytes.subarray(0, 15))).toEqual([
    ...Array.from('%PDF-1.4\n', (c) => c.charCodeAt(0)),
    0x25, 0xe2, 0xe3, 0xcf, 0xd3, 0x0a,
  ]);
  const offsets = objectOffsets(text);
  expect(offsets.get(1)).toBe(15);
  const xrefAt = text.lastIndexOf('\nxref\n') + 1;
  expect(text.slice(xrefAt)).toMatch(new RegExp(`^xref\\n0 ${objects + 1}\\n0000000000 65535 f \\n`));
  const entries = text.slice(xrefAt).split('\n').slice(2, 3 + objects);
  expect(entries).toHaveLength(objects + 1);
  entries.forEach((entry, n) => {
    expect(entry.length + 1).toBe(20);
    if (n > 0) expect(entry).toBe(`${String(offsets.get(n)).padStart(10, '0')} 00000 n `);
  });
  expect(text.endsWith(`trailer\n<< /Size ${objects + 1} /Root 1 0 R /Info 3 0 R >>\nstartxref\n${xrefAt}\n%%EOF\n`)).toBe(true);
  return text;
}

describe('pdfWriter', () => {
  it('writes one page with six objects, in offsets the cross-reference names', () => {
    const image = fakeJpeg(300, 7);
    const bytes = pdfWriter([image], 'فاکتور فروش 12');
    const text = checkStructure(bytes, 1);
    expect(text).toContain('2 0 obj\n<< /Type /Pages /Count 1 /Kids [4 0 R] >>\nendobj\n');
    expect(text).toContain(
      '5 0 obj\n<< /Length 39 >>\nstream\nq 595.25 0 0 841.89 0.02 0 cm /Im0 Do Q\nendstream\nendobj\n',
    );
    expect(text).toContain(
      '6 0 obj\n<< /Type /XObject /Subtype /Image /Width 1588 /Height 2246 /ColorSpace /DeviceRGB ' +
        '/BitsPerComponent 8 /Filter /DCTDecode /Length 300 >>\nstream\n',
    );
    // The picture's bytes are embedded unchanged.
    const at = text.indexOf('/Length 300 >>\nstream\n') + '/Length 300 >>\nstream\n'.length;
    expect(Array.from(bytes.subarray(at, at + 300))).toEqual(Array.from(image.bytes));
    expect(text).toContain('3 0 obj\n<< /Title <FEFF0641062706A9062A0648063100200641063106480634002000310032> >>');
  });

  it('writes three pages with their own page, content and picture objects', () => {
    const bytes = pdfWriter([fakeJpeg(100, 3), fakeJpeg(200, 5), fakeJpeg(50, 11)], 'x');
    const text = checkStructure(bytes, 3);
    expect(text).toContain('/Count 3 /Kids [4 0 R 7 0 R 10 0 R]');
    expect(text).toContain('/Size 13');
    expect(text).toContain('10 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << /XObject << /Im0 12 0 R >> >> /Contents 11 0 R >>');
    expect([...objectOffsets(text).keys()]).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]);
  });
});

describe('PDF helpers', () => {
  it.each([
    [595.2456, '595.25'],
    [841.89, '841.89'],
    [0.0172, '0.02'],
    [0, '0'],
    [12.5, '12.5'],
    [0.125, '0.13'],
    [100.004, '100'],
  ])('pdfNumber(%s) is %s', (value, text) => {
    expect(pdfNumber(value)).toBe(text);
  });

  it('places a tall picture against the top of the page, centred across it', () => {
    expect(pageContent(1588, 16000)).toBe('q 83.56 0 0 841.89 255.86 0 cm /Im0 Do Q');
    expect(pageContent(1588, 1000)).toBe('q 595.28 0 0 374.86 0 467.03 cm /Im0 Do Q');
  });

  it('writes UTF-16 code units of the title, surrogate pairs included', () => {
    expect(pdfTextString('12')).toBe('<FEFF00310032>');
    expect(pdfTextString('😀')).toBe('<FEFFD83DDE00>');
  });
});

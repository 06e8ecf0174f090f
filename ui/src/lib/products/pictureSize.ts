// The size a product picture is stored at: its longer side at most
// PICTURE_LONGEST_SIDE pixels, never enlarged, never below one pixel.

export const PICTURE_LONGEST_SIDE = 480;

export interface PictureSize {
  width: number;
  height: number;
}

export function pictureTargetSize(width: number, height: number, longest = PICTURE_LONGEST_SIDE): PictureSize {
  const ratio = Math.min(1, longest / Math.max(width, height));
  return {
    width: Math.max(1, Math.round(width * ratio)),
    height: Math.max(1, Math.round(height * ratio)),
  };
}

// Reading the check-in code: the browser's BarcodeDetector where there is
// one, else jsQR, which the server serves beside the app and which loads only
// when a code is to be read.

let jsqrLoading = null;

function staticBase() {
  // This module lives at /static/VERSION/src/scanner.js.
  return new URL('../', import.meta.url).href;
}

function loadJsQR() {
  if (window.jsQR) return Promise.resolve(window.jsQR);
  if (!jsqrLoading) {
    jsqrLoading = new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = `${staticBase()}vendor/jsqr/jsQR.js`;
      script.async = true;
      script.onload = () => (window.jsQR ? resolve(window.jsQR) : reject(new Error('jsQR missing')));
      script.onerror = () => {
        jsqrLoading = null;
        script.remove();
        reject(new Error('jsQR did not load'));
      };
      document.head.appendChild(script);
    });
  }
  return jsqrLoading;
}

let detector;
async function nativeDetector() {
  if (detector !== undefined) return detector;
  detector = null;
  if ('BarcodeDetector' in window) {
    try {
      const formats = await window.BarcodeDetector.getSupportedFormats();
      if (formats.includes('qr_code')) detector = new window.BarcodeDetector({ formats: ['qr_code'] });
    } catch {
      detector = null;
    }
  }
  return detector;
}

// Prepares the decoder ahead of the first frame.
export async function prepareDecoder() {
  if (!(await nativeDetector())) await loadJsQR();
}

const canvas = document.createElement('canvas');

// The text of the first QR code in `source` (a video, an image or an
// ImageBitmap of `width` × `height`), or null.
export async function decode(source, width, height) {
  if (!width || !height) return null;
  const native = await nativeDetector();
  if (native) {
    try {
      const found = await native.detect(source);
      if (found.length) return found[0].rawValue;
      return null;
    } catch {
      // Fall through to jsQR.
    }
  }
  const jsQR = await loadJsQR();
  // Large photos are scaled down: jsQR's time grows with the pixel count.
  const scale = Math.min(1, 1280 / Math.max(width, height));
  const w = Math.max(1, Math.round(width * scale));
  const h = Math.max(1, Math.round(height * scale));
  canvas.width = w;
  canvas.height = h;
  const ctx = canvas.getContext('2d', { willReadFrequently: true });
  ctx.drawImage(source, 0, 0, w, h);
  const pixels = ctx.getImageData(0, 0, w, h);
  const code = jsQR(pixels.data, w, h, { inversionAttempts: 'attemptBoth' });
  return code ? code.data : null;
}

// The code in a picture file the climber chose.
export async function decodeFile(file) {
  let bitmap = null;
  try {
    bitmap = await createImageBitmap(file);
  } catch {
    bitmap = null; // a browser that cannot read this picture so: an image element below
  }
  if (bitmap) {
    try {
      return await decode(bitmap, bitmap.width, bitmap.height);
    } finally {
      bitmap.close();
    }
  }
  const url = URL.createObjectURL(file);
  try {
    const img = new Image();
    img.src = url;
    await img.decode();
    return await decode(img, img.naturalWidth, img.naturalHeight);
  } finally {
    URL.revokeObjectURL(url);
  }
}

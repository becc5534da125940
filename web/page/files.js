// What the page saves and copies: the browser saves the bytes under the suggested name in its
// downloads, and the clipboard takes what it is given or the page says why not.
import {ShowBox} from './boxes.js';

// How long a saved file's address lives: long enough for any browser to have read it.
const kDownloadAddressMs = 60000;

/**
 * @param {BlobPart[]} parts
 * @param {string} name
 * @param {string} type
 */
export function Download(parts, name, type) {
  const url = URL.createObjectURL(new Blob(parts, {type}));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), kDownloadAddressMs);
}

/**
 * Where the browser refuses the clipboard, the page says so.
 * @param {() => Promise<void>} write
 */
export async function WriteClipboard(write) {
  try {
    await write();
  } catch {
    ShowBox({error: false, text: 'クリップボードに書き込めませんでした。ブラウザが許可していません。'});
  }
}

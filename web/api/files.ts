import { isDesktop } from "../app/desktop";

/** How long a saved file's object URL stays valid: long enough for slow download managers. */
const REVOKE_AFTER_MS = 60_000;

/** Confirmation text shown after a file was saved. */
export function savedFileMessage(name: string): string {
  return isDesktop() ? `Enregistré dans Téléchargements : ${name}` : `Téléchargé : ${name}`;
}

/** Saves a received file under `name` (downloads folder) and returns the name. */
export function saveFile(blob: Blob, name: string): string {
  const url = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  link.rel = "noopener";
  link.style.display = "none";
  document.body.appendChild(link);
  link.click();
  link.remove();
  window.setTimeout(() => URL.revokeObjectURL(url), REVOKE_AFTER_MS);
  return name;
}

/** Saves text or bytes with the given media type, like `saveFile`. */
export function saveContent(content: string | ArrayBuffer | Uint8Array, name: string, mediaType: string): string {
  const part: BlobPart = content instanceof Uint8Array ? new Uint8Array(content) : content;
  return saveFile(new Blob([part], { type: mediaType }), name);
}

/** The token of a reset link, or null when the address carries none. */
export function readResetToken(search: string): string | null {
  const token = new URLSearchParams(search).get("token");
  return token && token.trim() !== "" ? token : null;
}

/** The query text without its token, the other parameters kept ("" when none remain). */
export function searchWithoutToken(search: string): string {
  const params = new URLSearchParams(search);
  params.delete("token");
  const rest = params.toString();
  return rest === "" ? "" : `?${rest}`;
}

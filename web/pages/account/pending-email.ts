// The address waiting for its confirmation, handed from sign-in and sign-up to the
// verification page. Session storage keeps it for this tab only; a browser that refuses
// storage simply shows the page without an address.

export const PENDING_VERIFY_EMAIL_KEY = "pendingVerifyEmail";

export function storePendingEmail(email: string): void {
  try {
    window.sessionStorage.setItem(PENDING_VERIFY_EMAIL_KEY, email);
  } catch {
    // Ignored on purpose: the page still works, only the address is missing.
  }
}

export function readPendingEmail(): string {
  try {
    return window.sessionStorage.getItem(PENDING_VERIFY_EMAIL_KEY) ?? "";
  } catch {
    return "";
  }
}

import { useState } from "react";
import { authClient } from "../../app/session";
import { messageOr } from "./messages";

/**
 * Starts the provider's sign-in. On success the session client sends the browser to the
 * provider; an answer with an error shows its message (or the page's fallback), and so does a
 * failure to reach the service.
 */
export function useGoogleSignIn(callbackURL: string, fallback: string, showError: (message: string | null) => void) {
  const [pending, setPending] = useState(false);

  async function start() {
    showError(null);
    setPending(true);
    try {
      const result = await authClient.signIn.social({ provider: "google", callbackURL });
      if (result.error) showError(messageOr(result.error, fallback));
    } catch {
      showError(fallback);
    } finally {
      setPending(false);
    }
  }

  return { pending, start };
}

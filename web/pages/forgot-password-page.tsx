import { PendingPage } from "../app/pending-page";

/** Placeholder until the page is built. */
export default function ForgotPasswordPage() {
  return <PendingPage heading="Mot de passe oublié" />;
}

import { PendingPage } from "../app/pending-page";

/** Placeholder until the page is built. */
export default function ResetPasswordPage() {
  return <PendingPage heading="Nouveau mot de passe" />;
}

import { PendingPage } from "../app/pending-page";

/** Placeholder until the page is built. */
export default function VerifyEmailPendingPage() {
  return <PendingPage heading="Vérifie ton email" />;
}

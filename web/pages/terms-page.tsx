import { PendingPage } from "../app/pending-page";

/** Placeholder until the page is built. */
export default function TermsPage() {
  return <PendingPage heading="Conditions d'utilisation" />;
}

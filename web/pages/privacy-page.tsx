import { PendingPage } from "../app/pending-page";

/** Placeholder until the page is built. */
export default function PrivacyPage() {
  return <PendingPage heading="Politique de confidentialité" />;
}

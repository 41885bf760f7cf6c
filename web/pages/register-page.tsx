import { PendingPage } from "../app/pending-page";

/** Placeholder until the page is built. */
export default function RegisterPage() {
  return <PendingPage heading="Inscription" />;
}

import { PendingPage } from "../app/pending-page";

/** Placeholder until the page is built. */
export default function LoginPage() {
  return <PendingPage heading="Connexion" />;
}

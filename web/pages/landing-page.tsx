import { PendingPage } from "../app/pending-page";

/** Placeholder until the page is built. */
export default function LandingPage() {
  return <PendingPage heading="Orvane" />;
}

import { SetupWizard } from "./setup/setup-wizard";

/** /setup: the project setup wizard, full screen. */
export default function SetupPage() {
  return <SetupWizard />;
}

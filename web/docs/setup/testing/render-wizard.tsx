// Renders the wizard at /setup with a stand-in service and fake file readers.

import { useEffect } from "react";
import { QueryClientProvider } from "@tanstack/react-query";
import { render, screen } from "@testing-library/react";
import userEvent, { type UserEvent } from "@testing-library/user-event";
import { MemoryRouter, Route, Routes } from "react-router";
import { vi } from "vitest";
import { createQueryClient } from "../../../api";
import { ThemeProvider } from "../../../app/theme";
import type { Methodology } from "../../../records";
import { ReadersProvider, type SetupReaders } from "../readers";
import { SetupWizard } from "../setup-wizard";
import type { WizardService } from "./wizard-service";

export function fakeReaders(overrides: Partial<SetupReaders> = {}): SetupReaders {
  return {
    readPlanningCsv: vi.fn(async () => {
      throw new Error("no CSV reader in this test");
    }),
    readSpecificationPdf: vi.fn(async () => {
      throw new Error("no cahier des charges reader in this test");
    }),
    readCriteriaPdf: vi.fn(async () => {
      throw new Error("no criteria reader in this test");
    }),
    ...overrides,
  };
}

function Dashboard({ log }: { log: string[] }) {
  useEffect(() => {
    log.push("navigated /dashboard");
  }, [log]);
  return <h1>Dashboard TPI</h1>;
}

export function renderWizard(service: WizardService, readers: SetupReaders = fakeReaders()) {
  vi.stubGlobal("fetch", service.fetch);
  // Tests choose wrongly named files on purpose: the chooser's filter must not drop them.
  const user = userEvent.setup({ delay: null, applyAccept: false });
  const client = createQueryClient();
  render(
    <QueryClientProvider client={client}>
      <ThemeProvider>
        <ReadersProvider value={readers}>
          <MemoryRouter initialEntries={["/setup"]}>
            <Routes>
              <Route path="/setup" element={<SetupWizard />} />
              <Route path="/dashboard" element={<Dashboard log={service.log} />} />
            </Routes>
          </MemoryRouter>
        </ReadersProvider>
      </ThemeProvider>
    </QueryClientProvider>,
  );
  return { user, client, readers };
}

export const VALID_FORM = {
  projectName: "Gestion AD",
  candidateName: "Léa Muster",
  companyName: "Atelier SA",
  startDate: "2026-03-02",
  endDate: "2026-03-27",
};

export async function goToForm(user: UserEvent, methodology: Methodology = "hermes") {
  await user.click(screen.getByTestId(`methodology-${methodology}`));
  await user.click(screen.getByRole("button", { name: "Continuer" }));
  await user.click(screen.getByRole("button", { name: `Confirmer ${methodology === "hermes" ? "HERMES" : "IPERKA"}` }));
  await screen.findByRole("heading", { name: "Bienvenue dans Orvane" });
}

export async function fillForm(user: UserEvent, values: Partial<typeof VALID_FORM> = VALID_FORM) {
  const labels: Record<keyof typeof VALID_FORM, string> = {
    projectName: "Nom du projet",
    candidateName: "Nom du candidat",
    companyName: "Entreprise formatrice",
    startDate: "Date de début du TPI",
    endDate: "Date de fin du TPI",
  };
  for (const [key, value] of Object.entries(values) as [keyof typeof VALID_FORM, string][]) {
    const field = screen.getByLabelText(labels[key]);
    await user.clear(field);
    await user.type(field, value);
  }
}

/** Through steps 0 to 2 with a valid form, up to the planning step. */
export async function goToPlanning(user: UserEvent, methodology: Methodology = "hermes") {
  await goToForm(user, methodology);
  await fillForm(user);
  await user.click(screen.getByRole("button", { name: "Suivant" }));
  await screen.findByRole("heading", { name: "Importer un planning existant" });
}

export async function goToCriteria(user: UserEvent) {
  await goToPlanning(user);
  await user.click(screen.getByRole("button", { name: "Passer cette étape" }));
  await screen.findByRole("heading", { name: "Importer les critères d'évaluation" });
}

export function pdf(name: string): File {
  return new File([new Uint8Array([0x25, 0x50, 0x44, 0x46])], name, { type: "application/pdf" });
}

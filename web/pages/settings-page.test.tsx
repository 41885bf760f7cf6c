import { configure, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ONBOARDING_KEYS } from "../app/onboarding-storage";
import { currentTourRun, stopTour } from "../app/tour/tour-store";
import { currentToast, dismissToast } from "../components";
import type { ProjectSettings } from "../records";
import { lastUpdateText } from "./settings-page";
import {
  captureDownloads,
  pageAsksBeforeLeaving,
  renderSettingsPage,
  storedSettings,
  type stubSettingsService,
} from "./settings/test-kit";

// Form journeys type a lot; a loaded machine needs more than the default 5 s.
vi.setConfig({ testTimeout: 30_000 });
configure({ asyncUtilTimeout: 5_000 });

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  dismissToast();
  window.localStorage.clear();
});

const field = (name: string) => screen.getByLabelText(name);
const save = () => screen.getByRole("button", { name: "Enregistrer les paramètres" });

async function savedBody(service: ReturnType<typeof stubSettingsService>) {
  await waitFor(() => expect(service.to("PUT", "/api/project-settings")).toHaveLength(1));
  return service.to("PUT", "/api/project-settings")[0]!.body as Record<string, unknown>;
}

describe("loading the record", () => {
  it("fills every field from the stored settings", async () => {
    await renderSettingsPage(storedSettings());
    expect(field("Nom du projet")).toHaveValue("Gestionnaire AD");
    expect(field("Nom du candidat")).toHaveValue("Léa Muster");
    expect(field("Nom de l'entreprise")).toHaveValue("Atelier SA");
    expect(screen.getByRole("combobox", { name: "Orientation" })).toHaveTextContent("88612 — Développement d'applications");
    expect(field("Expert 1")).toHaveValue("Marc Expert");
    expect(field("Expert 2")).toHaveValue("");
    expect(field("Formateur / Chef de projet")).toHaveValue("Paul Formateur");
    expect(field("Lieu de travail")).toHaveValue("Bâtiment B");
    expect(field("Nombre d'heures total")).toHaveValue(80);
    expect(field("Date de début")).toHaveValue("2026-03-02");
    expect(field("Date de fin")).toHaveValue("2026-03-27");
    expect(field("Matin - Début")).toHaveValue("08:00");
    expect(field("Après-midi - Fin")).toHaveValue("17:00");
    // Breaks are found by their label, whatever their order in the record.
    expect(field("Pause matin - Heure")).toHaveValue("10:00");
    expect(field("Pause matin - Durée (min)")).toHaveValue(15);
    expect(field("Pause après-midi - Heure")).toHaveValue("15:00");
    expect(field("Pause après-midi - Durée (min)")).toHaveValue(10);
    expect(screen.getByRole("combobox", { name: "Préremplissage de l'heure de début" })).toHaveTextContent("Heure actuelle");
    expect(field("Récap hebdomadaire par email")).not.toBeChecked();
    expect(field("Descriptif du projet")).toHaveValue("Un outil de gestion des comptes.");
    const excluded = ["Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi", "Dimanche"].filter(
      (day) => screen.getByRole("button", { name: day }).getAttribute("aria-pressed") === "true",
    );
    expect(excluded).toEqual(["Samedi", "Dimanche"]);
    expect(screen.getByText("Dernière mise à jour : 5 mai 2026, 14:30")).toBeInTheDocument();
    expect(screen.queryByText("Vous avez des modifications non enregistrées.")).not.toBeInTheDocument();
  });

  it("uses the defaults for what the record leaves out", async () => {
    const bare = {
      ...storedSettings({ workingHours: null, orientation: null, totalHours: null, updatedAt: undefined }),
    } as Partial<ProjectSettings>;
    delete bare.excludedDays;
    delete bare.journalStartTimePrefill;
    delete bare.sendWeeklyDigest;
    await renderSettingsPage(bare as ProjectSettings);
    expect(screen.getByRole("combobox", { name: "Orientation" })).toHaveTextContent("— Non spécifié —");
    expect(field("Nombre d'heures total")).toHaveValue(null);
    expect(field("Matin - Début")).toHaveValue("");
    expect(screen.getByRole("button", { name: "Samedi" })).toHaveAttribute("aria-pressed", "true");
    expect(screen.getByRole("button", { name: "Lundi" })).toHaveAttribute("aria-pressed", "false");
    expect(screen.getByRole("combobox", { name: "Préremplissage de l'heure de début" })).toHaveTextContent(
      "Calculé depuis la dernière tâche",
    );
    expect(field("Récap hebdomadaire par email")).toBeChecked();
    expect(screen.queryByText(/Dernière mise à jour/)).not.toBeInTheDocument();
  });

  it("shows no form when the record cannot be read, and reads again on request", async () => {
    let failing = true;
    const { service, user } = await renderSettingsPage(storedSettings(), {
      "GET /api/project-settings": () => (failing ? { status: 500, body: { error: "Erreur interne" } } : { status: 200, body: storedSettings() }),
    });
    expect(await screen.findByText("Impossible de charger les paramètres du projet.")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Enregistrer les paramètres" })).not.toBeInTheDocument();
    failing = false;
    await user.click(screen.getByRole("button", { name: "Réessayer" }));
    expect(await screen.findByLabelText("Nom du projet")).toHaveValue("Gestionnaire AD");
    expect(service.to("GET", "/api/project-settings")).toHaveLength(2);
  });

  it.each([
    ["2026-05-05T14:30:00", "5 mai 2026, 14:30"],
    ["2026-02-01T08:05:00", "1 févr. 2026, 08:05"],
    ["pas une date", null],
    [null, null],
  ])("writes the last update %s as %s", (moment, expected) => {
    expect(lastUpdateText(moment)).toBe(expected);
  });
});

type Case = {
  name: string;
  record?: Partial<ProjectSettings>;
  act: (user: ReturnType<typeof userEvent.setup>) => Promise<void>;
  expected: Record<string, unknown>;
};

/** The stored record as the form sends it back: without the methodology and the update time. */
function storedFields(): Record<string, unknown> {
  const fields: Record<string, unknown> = { ...storedSettings() };
  delete fields.methodology;
  delete fields.updatedAt;
  return fields;
}

const saveCases: Case[] = [
  {
    name: "unchanged: every field as stored, breaks in morning-afternoon order, no methodology",
    act: async () => {},
    expected: {
      ...storedFields(),
      workingHours: {
        morning: { start: "08:00", end: "12:00" },
        afternoon: { start: "13:00", end: "17:00" },
        breaks: [
          { start: "10:00", duration: 15, label: "Pause matin" },
          { start: "15:00", duration: 10, label: "Pause après-midi" },
        ],
      },
    },
  },
  {
    name: "only the morning period filled: workingHours null",
    record: { workingHours: null },
    act: async (user) => {
      await user.type(field("Matin - Début"), "08:00");
      await user.type(field("Matin - Fin"), "12:00");
      await user.type(field("Pause matin - Heure"), "10:00");
      await user.type(field("Pause matin - Durée (min)"), "15");
    },
    expected: { workingHours: null },
  },
  {
    name: "a morning break with a time but a blank duration is not sent",
    act: async (user) => {
      await user.clear(field("Pause matin - Durée (min)"));
    },
    expected: {
      workingHours: {
        morning: { start: "08:00", end: "12:00" },
        afternoon: { start: "13:00", end: "17:00" },
        breaks: [{ start: "15:00", duration: 10, label: "Pause après-midi" }],
      },
    },
  },
  {
    name: "cleared Expert 1, blank-only Lieu de travail and cleared total hours travel as null",
    act: async (user) => {
      await user.clear(field("Expert 1"));
      await user.clear(field("Lieu de travail"));
      await user.type(field("Lieu de travail"), "   ");
      await user.clear(field("Nombre d'heures total"));
    },
    expected: { expertName: null, workplace: null, totalHours: null },
  },
  {
    name: "texts are trimmed and the total is a number",
    act: async (user) => {
      await user.clear(field("Nom du projet"));
      await user.type(field("Nom du projet"), "  Outil de suivi  ");
      await user.type(field("Expert 2"), " Anne Experte ");
      await user.clear(field("Nombre d'heures total"));
      await user.type(field("Nombre d'heures total"), "90.5");
    },
    expected: { projectName: "Outil de suivi", expert2Name: "Anne Experte", totalHours: 90.5 },
  },
  {
    name: "toggled days: Monday added, Sunday removed",
    act: async (user) => {
      await user.click(screen.getByRole("button", { name: "Lundi" }));
      await user.click(screen.getByRole("button", { name: "Dimanche" }));
    },
    expected: { excludedDays: [6, 1] },
  },
  {
    name: "lists and checkbox: orientation cleared, journal prefill off, digest on",
    act: async (user) => {
      await user.click(screen.getByRole("combobox", { name: "Orientation" }));
      await user.click(await screen.findByRole("option", { name: "— Non spécifié —" }));
      await user.click(screen.getByRole("combobox", { name: "Préremplissage de l'heure de début" }));
      await user.click(await screen.findByRole("option", { name: "Désactivé" }));
      await user.click(field("Récap hebdomadaire par email"));
    },
    expected: { orientation: null, journalStartTimePrefill: "none", sendWeeklyDigest: true },
  },
];

describe("saving", () => {
  it.each(saveCases)("$name", async ({ record, act, expected }) => {
    const { service, user } = await renderSettingsPage(storedSettings(record));
    await act(user);
    await user.click(save());
    const body = await savedBody(service);
    expect(body).toMatchObject(expected);
    expect(body).not.toHaveProperty("methodology");
    expect(body).not.toHaveProperty("updatedAt");
  });

  it("shows the unsaved note after a change, saves, toasts and reloads the record", async () => {
    const { service, user } = await renderSettingsPage(storedSettings());
    await user.type(field("Expert 2"), "Anne");
    expect(screen.getByText("Vous avez des modifications non enregistrées.")).toBeInTheDocument();
    await user.click(save());
    await waitFor(() => expect(currentToast()?.title).toBe("Paramètres enregistrés"));
    expect(currentToast()?.description).toBe("Les paramètres du projet ont été mis à jour avec succès.");
    // The record is read again and the form shows it as saved.
    await waitFor(() => expect(service.to("GET", "/api/project-settings")).toHaveLength(2));
    await screen.findByText("Dernière mise à jour : 6 mai 2026, 09:05");
    expect(field("Expert 2")).toHaveValue("Anne");
    expect(screen.queryByText("Vous avez des modifications non enregistrées.")).not.toBeInTheDocument();
  });

  it("marks the form unchanged again when a day is toggled twice", async () => {
    const { user } = await renderSettingsPage(storedSettings());
    const monday = screen.getByRole("button", { name: "Lundi" });
    await user.click(monday);
    expect(monday).toHaveAttribute("aria-pressed", "true");
    expect(monday).toHaveClass("line-through");
    expect(screen.getByText("Vous avez des modifications non enregistrées.")).toBeInTheDocument();
    await user.click(monday);
    expect(screen.queryByText("Vous avez des modifications non enregistrées.")).not.toBeInTheDocument();
  });

  it.each([
    ["Nom du projet", "Le nom du projet est requis"],
    ["Nom du candidat", "Le nom du candidat est requis"],
    ["Nom de l'entreprise", "Le nom de l'entreprise est requis"],
    ["Date de début", "La date de début est requise"],
    ["Date de fin", "La date de fin est requise"],
  ])("refuses an empty %s with its message and sends nothing", async (label, message) => {
    const { service, user } = await renderSettingsPage(storedSettings());
    await user.clear(field(label));
    if (label.startsWith("Nom")) await user.type(field(label), "   ");
    await user.click(save());
    expect(await screen.findByText(message)).toBeInTheDocument();
    expect(field(label)).toHaveAttribute("aria-invalid", "true");
    expect(service.to("PUT", "/api/project-settings")).toEqual([]);
  });

  it.each([
    ["a server fault", { status: 500, body: { error: "Erreur interne (réf. 12)" } }, "Impossible de sauvegarder les paramètres. Veuillez réessayer."],
    ["a lost connection", "network-failure", "Impossible de sauvegarder les paramètres. Veuillez réessayer."],
    [
      "a refused value",
      { status: 400, body: { error: "La date de fin doit être après la date de début." } },
      "La date de fin doit être après la date de début.",
    ],
  ] as const)("on %s shows the error and keeps the input", async (_case, reply, description) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { service, user } = await renderSettingsPage(storedSettings(), { "PUT /api/project-settings": reply });
    await user.clear(field("Date de fin"));
    await user.type(field("Date de fin"), "2026-02-01");
    await user.click(save());
    await waitFor(() => expect(currentToast()?.variant).toBe("destructive"));
    expect(currentToast()?.title).toBe("Erreur");
    expect(currentToast()?.description).toBe(description);
    expect(field("Date de fin")).toHaveValue("2026-02-01");
    expect(screen.getByText("Vous avez des modifications non enregistrées.")).toBeInTheDocument();
    expect(service.to("GET", "/api/project-settings")).toHaveLength(1);
    expect(save()).toBeEnabled();
  });
});

describe("leave guard", () => {
  it("asks before leaving only while the form differs from the record", async () => {
    const { user } = await renderSettingsPage(storedSettings());
    expect(pageAsksBeforeLeaving()).toBe(false);
    await user.type(field("Expert 2"), "A");
    expect(pageAsksBeforeLeaving()).toBe(true);
    await user.clear(field("Expert 2"));
    expect(pageAsksBeforeLeaving()).toBe(false);
  });
});

describe("export", () => {
  it("saves the file under the stored project name and toasts the saved name", async () => {
    const file = { formatVersion: 1, exportedAt: "2026-05-06T10:00:00Z", projet: { nom: "Gestionnaire AD" } };
    const files = captureDownloads();
    const { service, user } = await renderSettingsPage(storedSettings({ projectName: "Gestionnaire  AD" }), {
      "GET /api/project-export": { status: 200, body: file },
    });
    // An unsaved edit of the name does not rename the file: it holds the stored project.
    await user.type(field("Nom du projet"), " bis");
    const card = screen.getByRole("region", { name: "Données du projet" });
    expect(card).toHaveAttribute("id", "settings-backup");
    await user.click(within(card).getByRole("button", { name: "Exporter le projet" }));
    await waitFor(() => expect(currentToast()?.title).toBe("Export réussi"));
    const today = new Date();
    const stamp = `${today.getFullYear()}-${String(today.getMonth() + 1).padStart(2, "0")}-${String(today.getDate()).padStart(2, "0")}`;
    const name = `TPI_Export_Gestionnaire_AD_${stamp}.tpi.json`;
    expect(currentToast()?.description).toBe(`Téléchargé : ${name}`);
    expect(files.map((f) => f.name)).toEqual([name]);
    expect(await files[0]!.blob.text()).toBe(JSON.stringify(file, null, 2));
    expect(service.to("GET", "/api/project-export")).toHaveLength(1);
    expect(service.to("PUT", "/api/project-settings")).toEqual([]);
  });

  it("disables the button while the export runs and reports a failure", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const files = captureDownloads();
    let answer: (r: Response) => void = () => {};
    const pending = new Promise<Response>((resolve) => (answer = resolve));
    const { user } = await renderSettingsPage(storedSettings());
    const fake = vi.mocked(globalThis.fetch);
    const fallback = fake.getMockImplementation()!;
    fake.mockImplementation((input, init) => (String(input).endsWith("/api/project-export") ? pending : fallback(input, init)));

    const button = screen.getByRole("button", { name: "Exporter le projet" });
    await user.click(button);
    await waitFor(() => expect(button).toBeDisabled());
    answer(new Response(JSON.stringify({ error: "Aucun projet à exporter." }), { status: 404, headers: { "content-type": "application/json" } }));
    await waitFor(() => expect(currentToast()?.title).toBe("Erreur"));
    expect(currentToast()?.description).toBe("Impossible d'exporter le projet. Veuillez réessayer.");
    expect(button).toBeEnabled();
    expect(files).toEqual([]);
  });
});

describe("checklist and tour cards", () => {
  it.each([
    [
      "closed",
      { [ONBOARDING_KEYS.dismissed]: "true", [ONBOARDING_KEYS.minimized]: "true" },
      "La checklist est masquée. Réactivez le widget tutoriel flottant en bas à droite.",
      "Réactiver la checklist",
      ["Tutoriel réactivé", "La checklist de démarrage est de nouveau visible."],
      { [ONBOARDING_KEYS.dismissed]: null, [ONBOARDING_KEYS.minimized]: null },
    ],
    [
      "minimised",
      { [ONBOARDING_KEYS.minimized]: "true" },
      "La checklist est réduite. Réaffichez le widget tutoriel flottant.",
      "Afficher la checklist",
      ["Checklist affichée", "Le widget tutoriel est de nouveau ouvert."],
      { [ONBOARDING_KEYS.minimized]: "false" },
    ],
  ])("when %s, brings the checklist back", async (_state, stored, text, buttonName, [title, description], after) => {
    for (const [key, value] of Object.entries(stored)) window.localStorage.setItem(key, value);
    const { user } = await renderSettingsPage(storedSettings());
    const card = screen.getByRole("region", { name: "Checklist de démarrage" });
    expect(within(card).getByText(text)).toBeInTheDocument();
    await user.click(within(card).getByRole("button", { name: buttonName }));
    expect(currentToast()?.title).toBe(title);
    expect(currentToast()?.description).toBe(description);
    for (const [key, value] of Object.entries(after)) expect(window.localStorage.getItem(key)).toBe(value);
    expect(within(card).getByText("La checklist est déjà active via le widget tutoriel flottant en bas à droite.")).toBeInTheDocument();
    expect(within(card).getByRole("button", { name: "Checklist déjà active" })).toBeDisabled();
  });

  it("follows a change made in another window", async () => {
    await renderSettingsPage(storedSettings());
    const card = screen.getByRole("region", { name: "Checklist de démarrage" });
    expect(within(card).getByRole("button", { name: "Checklist déjà active" })).toBeDisabled();
    window.localStorage.setItem(ONBOARDING_KEYS.dismissed, "true");
    window.dispatchEvent(new StorageEvent("storage", { key: ONBOARDING_KEYS.dismissed, newValue: "true" }));
    expect(await within(card).findByRole("button", { name: "Réactiver la checklist" })).toBeEnabled();
  });

  it("starts the guided tour from its card, at the first step each time", async () => {
    const { user } = await renderSettingsPage(storedSettings());
    const card = screen.getByRole("region", { name: "Visite guidée interactive" });
    expect(currentTourRun()).toBe(0);
    await user.click(within(card).getByRole("button", { name: "Lancer la visite" }));
    const first = currentTourRun();
    expect(first).toBeGreaterThan(0);
    stopTour();
    await user.click(within(card).getByRole("button", { name: "Lancer la visite" }));
    expect(currentTourRun()).toBeGreaterThan(first);
    stopTour();
  });
});

describe("appearance", () => {
  it("switches the theme from its card without touching the form", async () => {
    const { service, user } = await renderSettingsPage(storedSettings());
    const card = screen.getByRole("region", { name: "Apparence" });
    await user.click(within(card).getByRole("button", { name: "Activer le thème sombre" }));
    await waitFor(() => expect(document.documentElement).toHaveAttribute("data-theme", "dark"));
    expect(window.localStorage.getItem("tpi-theme")).toBe("dark");
    expect(screen.queryByText("Vous avez des modifications non enregistrées.")).not.toBeInTheDocument();
    expect(service.to("PUT", "/api/project-settings")).toEqual([]);
  });
});

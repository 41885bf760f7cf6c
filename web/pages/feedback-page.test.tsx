import { screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { currentToast, dismissToast } from "../components/toast-store";
import { heldReply, renderPage, stubService } from "../docs/testing/stub-service";
import FeedbackPage from "./feedback-page";

beforeEach(() => {
  dismissToast();
  vi.spyOn(console, "error").mockImplementation(() => {});
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const titleField = () => screen.getByLabelText("Titre");
const descriptionField = () => screen.getByLabelText("Description");

describe("feedback page", () => {
  it("switches placeholders with the chosen kind and frames the chosen card", async () => {
    stubService({});
    const { user } = renderPage(<FeedbackPage />, "/feedback");

    expect(screen.getByRole("heading", { level: 1, name: "Feedback" })).toBeInTheDocument();
    expect(screen.getByText("Signale un bug ou propose une idée — pas besoin de compte GitHub.")).toBeInTheDocument();
    const bug = screen.getByRole("radio", { name: /Bug/ });
    const idea = screen.getByRole("radio", { name: /Idée/ });
    expect(bug).toBeChecked();
    expect(titleField()).toHaveAttribute("placeholder", "Ex : Le drag-and-drop ne marche pas sur Firefox");
    expect(descriptionField()).toHaveAttribute("placeholder", "Étapes pour reproduire, comportement attendu vs réel, navigateur…");
    expect(bug.closest("label")).toHaveClass("border-primary");

    await user.click(screen.getByText("Une fonctionnalité à ajouter"));
    expect(idea).toBeChecked();
    expect(titleField()).toHaveAttribute("placeholder", "Ex : Ajouter un export ICS du journal");
    expect(descriptionField()).toHaveAttribute("placeholder", "Quel besoin ? Quel cas d'usage ?");
    expect(idea.closest("label")).toHaveClass("border-primary");
    expect(bug.closest("label")).not.toHaveClass("border-primary");
  });

  it("counts the description's characters and keeps the title to 200", async () => {
    stubService({});
    const { user } = renderPage(<FeedbackPage />, "/feedback");

    expect(screen.getByTestId("feedback-description-count")).toHaveTextContent("0/2000");
    await user.type(descriptionField(), "Ça coince 😀");
    expect(screen.getByTestId("feedback-description-count")).toHaveTextContent("11/2000");
    expect(screen.getByText("Page et navigateur sont joints automatiquement.")).toBeInTheDocument();

    await user.click(titleField());
    await user.paste("a".repeat(201));
    expect(titleField()).toHaveValue("a".repeat(200));
  });

  it("refuses blank texts with their messages and sends nothing", async () => {
    const service = stubService({});
    const { user } = renderPage(<FeedbackPage />, "/feedback");

    await user.type(titleField(), "   ");
    await user.click(screen.getByRole("button", { name: "Envoyer" }));
    expect(await screen.findByText("Donne un titre court")).toBeInTheDocument();
    expect(screen.getByText("Décris ton retour")).toBeInTheDocument();
    // The error takes the place of the note under the description.
    expect(screen.queryByText("Page et navigateur sont joints automatiquement.")).not.toBeInTheDocument();
    expect(service.requests).toEqual([]);

    await user.click(descriptionField());
    await user.paste("d".repeat(2001));
    await user.click(screen.getByRole("button", { name: "Envoyer" }));
    expect(await screen.findByText("2000 caractères max")).toBeInTheDocument();
    expect(service.requests).toEqual([]);
  });

  it("sends the trimmed form with page and browser, thanks, and starts again from a bug", async () => {
    const held = heldReply();
    const service = stubService({ "POST /api/feedback": () => held.reply });
    const { user } = renderPage(<FeedbackPage />, "/feedback");

    await user.click(screen.getByRole("radio", { name: /Idée/ }));
    await user.type(titleField(), "  Export ICS  ");
    await user.type(descriptionField(), " Pour mon agenda ");
    await user.click(screen.getByRole("button", { name: "Envoyer" }));

    await waitFor(() => expect(service.to("POST", "/api/feedback")).toHaveLength(1));
    expect(screen.getByRole("button", { name: "Envoyer" })).toBeDisabled();
    expect(service.to("POST", "/api/feedback")[0]!.body).toEqual({
      type: "feature",
      title: "Export ICS",
      description: "Pour mon agenda",
      pageUrl: window.location.origin + window.location.pathname,
      userAgent: navigator.userAgent.slice(0, 500),
    });

    held.release({ status: 201, body: { id: 1 } });
    await waitFor(() => expect(currentToast()?.title).toBe("Merci !"));
    expect(currentToast()).toMatchObject({
      description: "Ton retour a bien été transmis. On y jettera un œil rapidement.",
    });
    expect(currentToast()?.variant ?? "default").toBe("default");
    await waitFor(() => expect(titleField()).toHaveValue(""));
    expect(descriptionField()).toHaveValue("");
    expect(screen.getByRole("radio", { name: /Bug/ })).toBeChecked();
  });

  it.each([
    [429, "Trop d'envois. Réessaie dans une heure."],
    [500, "Une erreur est survenue. Réessaie plus tard."],
  ])("a refusal %i shows its toast and keeps what was typed", async (status, text) => {
    stubService({ "POST /api/feedback": () => ({ status, body: { error: "Refusé." } }) });
    const { user } = renderPage(<FeedbackPage />, "/feedback");

    await user.type(titleField(), "Titre");
    await user.type(descriptionField(), "Texte");
    await user.click(screen.getByRole("button", { name: "Envoyer" }));

    await waitFor(() => expect(currentToast()?.title).toBe("Envoi impossible"));
    expect(currentToast()).toMatchObject({ variant: "destructive", description: text });
    expect(titleField()).toHaveValue("Titre");
    expect(descriptionField()).toHaveValue("Texte");
    expect(screen.getByRole("button", { name: "Envoyer" })).toBeEnabled();
  });
});

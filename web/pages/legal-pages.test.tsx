import { afterEach, describe, expect, it } from "vitest";
import { cleanup, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { BrowserRouter, Link, Route, Routes, useLocation } from "react-router";
import { ThemeProvider } from "../app/theme";
import { siteConfig } from "../app/site-config";
import PrivacyPage from "./privacy-page";
import TermsPage from "./terms-page";
import { hasPreviousEntry } from "./legal/legal-frame";

function Where() {
  return <output data-testid="location">{useLocation().pathname}</output>;
}

function renderApp() {
  return render(
    <ThemeProvider>
      <BrowserRouter>
        <Routes>
          <Route path="/" element={<Link to="/terms">Lire les CGU</Link>} />
          <Route path="/privacy" element={<PrivacyPage />} />
          <Route path="/terms" element={<TermsPage />} />
        </Routes>
        <Where />
      </BrowserRouter>
    </ThemeProvider>,
  );
}

function openDirectly(path: string) {
  // A fresh tab: the router's first entry, nothing before it.
  window.history.replaceState(null, "", path);
  return renderApp();
}

afterEach(cleanup);

describe("legal pages", () => {
  it.each([
    {
      path: "/privacy",
      title: "Politique de confidentialité",
      updated: "Dernière mise à jour : 25 avril 2026",
      sections: [
        "1. Responsable du traitement",
        "2. Données collectées",
        "3. Cookies",
        "4. Finalités et bases juridiques",
        "5. Destinataires et transferts",
        "6. Durée de conservation",
        "7. Vos droits (nLPD/RGPD)",
        "8. Sécurité",
        "9. Mineurs",
        "10. Modifications",
        "11. Contact",
      ],
    },
    {
      path: "/terms",
      title: "Conditions Générales d'Utilisation (CGU)",
      updated: "Dernière mise à jour : 27 avril 2026",
      sections: [
        "1. Objet",
        "2. Éditeur du service",
        "3. Acceptation des CGU",
        "4. Description du service",
        "5. Inscription et compte",
        "6. Utilisation du service",
        "7. Données et contenu utilisateur",
        "8. Disponibilité du service",
        "9. Limitation de responsabilité",
        "10. Propriété intellectuelle",
        "11. Résiliation",
        "12. Modifications des CGU",
        "13. Droit applicable et for juridique",
        "14. Contact",
      ],
    },
  ])("$path has its title, date, sections in order and the operator's details", ({ path, title, updated, sections }) => {
    openDirectly(path);
    expect(screen.getByRole("heading", { level: 1 })).toHaveTextContent(title);
    expect(screen.getByText(updated)).toBeInTheDocument();
    expect(screen.getAllByRole("heading", { level: 2 }).map((h) => h.textContent)).toEqual(sections);
    const article = screen.getByRole("article");
    expect(article).toHaveTextContent(siteConfig.operatorName);
    const mail = screen.getAllByRole("link", { name: siteConfig.contactEmail })[0];
    expect(mail).toHaveAttribute("href", `mailto:${siteConfig.contactEmail}`);
    const footer = screen.getByRole("contentinfo");
    expect(footer).toHaveTextContent("Fait avec");
    expect(footer).toHaveTextContent("pour les apprentis suisses");
  });

  it("back button on a page opened directly loads the landing page", async () => {
    openDirectly("/terms");
    await userEvent.click(screen.getByRole("button", { name: "Retour" }));
    await waitFor(() => expect(screen.getByTestId("location")).toHaveTextContent(/^\/$/));
  });

  it("back button after navigating inside the application goes back one entry", async () => {
    openDirectly("/");
    const user = userEvent.setup();
    await user.click(screen.getByRole("link", { name: "Lire les CGU" }));
    expect(screen.getByTestId("location")).toHaveTextContent("/terms");
    const depth = window.history.length;
    await user.click(screen.getByRole("button", { name: "Retour" }));
    await waitFor(() => expect(screen.getByTestId("location")).toHaveTextContent(/^\/$/));
    // Went back rather than pushing "/" again.
    expect(window.history.length).toBe(depth);
    expect(hasPreviousEntry(window.history.state)).toBe(false);
  });

  it.each<[unknown, boolean]>([
    [null, false],
    [{ idx: 0 }, false],
    [{ idx: 2, key: "k" }, true],
    [{ idx: "1" }, false],
    ["texte", false],
  ])("hasPreviousEntry(%j) is %s", (state, expected) => {
    expect(hasPreviousEntry(state)).toBe(expected);
  });
});

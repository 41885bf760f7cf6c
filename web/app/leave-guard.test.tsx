import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { createMemoryRouter, Link, RouterProvider } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useLeaveGuard } from "./leave-guard";

const QUESTION = "Des modifications ne sont pas sauvegardées. Quitter la page ?";

function Editor() {
  const [dirty, setDirty] = useState(false);
  useLeaveGuard(dirty, QUESTION);
  return (
    <div>
      <h1>Éditeur</h1>
      <button onClick={() => setDirty(true)}>Modifier</button>
      <button onClick={() => setDirty(false)}>Enregistrer</button>
      <Link to="/ailleurs">Ailleurs</Link>
      <Link to="/editeur?id=2">Autre document</Link>
      <Link to="/editeur?id=1#bas">Bas de page</Link>
    </div>
  );
}

function renderAt(path: string) {
  const router = createMemoryRouter(
    [
      { path: "/editeur", element: <Editor /> },
      { path: "/ailleurs", element: <h1>Ailleurs</h1> },
    ],
    { initialEntries: [path] },
  );
  render(<RouterProvider router={router} />);
  return router;
}

afterEach(() => vi.restoreAllMocks());

describe("useLeaveGuard", () => {
  it("lets the page go without asking when nothing is pending", async () => {
    const confirm = vi.spyOn(window, "confirm");
    renderAt("/editeur");
    await userEvent.click(screen.getByRole("link", { name: "Ailleurs" }));
    expect(await screen.findByRole("heading", { name: "Ailleurs" })).toBeInTheDocument();
    expect(confirm).not.toHaveBeenCalled();
  });

  it("asks before leaving with pending work, and stays when the answer is no", async () => {
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(false);
    const router = renderAt("/editeur");
    await userEvent.click(screen.getByRole("button", { name: "Modifier" }));
    await userEvent.click(screen.getByRole("link", { name: "Ailleurs" }));
    expect(confirm).toHaveBeenCalledWith(QUESTION);
    expect(screen.getByRole("heading", { name: "Éditeur" })).toBeInTheDocument();
    expect(router.state.location.pathname).toBe("/editeur");

    // The browser's back button is held back the same way.
    confirm.mockClear();
    await act(() => router.navigate(-1));
    expect(router.state.location.pathname).toBe("/editeur");
  });

  it("leaves when the answer is yes", async () => {
    vi.spyOn(window, "confirm").mockReturnValue(true);
    renderAt("/editeur");
    await userEvent.click(screen.getByRole("button", { name: "Modifier" }));
    await userEvent.click(screen.getByRole("link", { name: "Ailleurs" }));
    expect(await screen.findByRole("heading", { name: "Ailleurs" })).toBeInTheDocument();
  });

  it("asks when another document of the same page is chosen, not for a jump within the page", async () => {
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(false);
    const router = renderAt("/editeur?id=1");
    await userEvent.click(screen.getByRole("button", { name: "Modifier" }));
    await userEvent.click(screen.getByRole("link", { name: "Bas de page" }));
    expect(confirm).not.toHaveBeenCalled();
    expect(router.state.location.hash).toBe("#bas");
    await userEvent.click(screen.getByRole("link", { name: "Autre document" }));
    expect(confirm).toHaveBeenCalledTimes(1);
    expect(router.state.location.search).toBe("?id=1");
  });

  it("asks the browser's confirmation on reload only while work is pending", async () => {
    renderAt("/editeur");
    const unload = () => {
      const event = new Event("beforeunload", { cancelable: true });
      window.dispatchEvent(event);
      return event.defaultPrevented;
    };
    expect(unload()).toBe(false);
    await userEvent.click(screen.getByRole("button", { name: "Modifier" }));
    expect(unload()).toBe(true);
    await userEvent.click(screen.getByRole("button", { name: "Enregistrer" }));
    expect(unload()).toBe(false);
  });
});

import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { MemoryRouter } from "react-router";
import { DESKTOP_BRIDGE_KEY } from "../app/desktop";
import { siteConfig } from "../app/site-config";
import { ThemeProvider } from "../app/theme";
import LandingPage from "./landing-page";
import { countValue } from "./landing/count-up";
import { detectSystem, orderSystems } from "./landing/platform";

const UA = {
  windows: "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Safari/537.36",
  linux: "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Safari/537.36",
  mac: "Mozilla/5.0 (Macintosh; Intel Mac OS X 14_5) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Safari/605.1.15",
  android: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Mobile Safari/537.36",
  iphone: "Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Mobile/15E148",
  ipad: "Mozilla/5.0 (iPad; CPU OS 17_5 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5",
};

/** A stand-in observer that the test drives by hand, as the browser would while scrolling. */
class ManualObserver {
  static last: ManualObserver | null = null;
  disconnected = false;
  constructor(private readonly callback: IntersectionObserverCallback) {
    ManualObserver.last = this;
  }
  observe() {}
  unobserve() {}
  takeRecords() {
    return [];
  }
  disconnect() {
    this.disconnected = true;
  }
  show() {
    if (this.disconnected) return;
    this.callback([{ isIntersecting: true } as IntersectionObserverEntry], this as unknown as IntersectionObserver);
  }
}

function renderLanding(userAgent = UA.windows) {
  vi.spyOn(window.navigator, "userAgent", "get").mockReturnValue(userAgent);
  return render(
    <ThemeProvider>
      <MemoryRouter>
        <LandingPage />
      </MemoryRouter>
    </ThemeProvider>,
  );
}

function downloadCards() {
  return Array.from(document.querySelectorAll<HTMLElement>("#download [data-system]"));
}

beforeEach(() => {
  ManualObserver.last = null;
  vi.stubGlobal("IntersectionObserver", ManualObserver);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  delete (window as unknown as Record<string, unknown>)[DESKTOP_BRIDGE_KEY];
});

describe("visitor's system", () => {
  it.each([
    [UA.windows, "windows"],
    [UA.linux, "linux"],
    [UA.mac, null],
    [UA.android, null],
    [UA.iphone, null],
    [UA.ipad, null],
    ["", null],
  ])("%s → %s", (ua, expected) => {
    expect(detectSystem(ua)).toBe(expected);
  });

  it("puts the visitor's system first and keeps Windows first otherwise", () => {
    expect(orderSystems("linux")).toEqual(["linux", "windows"]);
    expect(orderSystems("windows")).toEqual(["windows", "linux"]);
    expect(orderSystems(null)).toEqual(["windows", "linux"]);
  });
});

describe("download section", () => {
  it.each([
    { name: "Linux", ua: UA.linux, order: ["linux", "windows"], recommended: "linux" },
    { name: "Windows", ua: UA.windows, order: ["windows", "linux"], recommended: "windows" },
    { name: "a phone", ua: UA.android, order: ["windows", "linux"], recommended: null },
  ])("for $name: order and recommendation", ({ ua, order, recommended }) => {
    renderLanding(ua);
    const cards = downloadCards();
    expect(cards.map((c) => c.dataset.system)).toEqual(order);
    const badged = cards.filter((c) => within(c).queryByText("Recommandé"));
    expect(badged.map((c) => c.dataset.system)).toEqual(recommended ? [recommended] : []);
    if (recommended) expect(cards[0]!.className).toContain("border-primary");
  });

  it("opens the release page in a new tab without access to this page", () => {
    renderLanding();
    const links = [
      screen.getByRole("link", { name: "Télécharger pour Windows" }),
      screen.getByRole("link", { name: "Télécharger pour Linux" }),
      screen.getByRole("link", { name: "Voir les notes de version" }),
    ];
    for (const link of links) {
      expect(link).toHaveAttribute("href", siteConfig.releasesUrl);
      expect(link).toHaveAttribute("target", "_blank");
      expect(link.getAttribute("rel")).toContain("noopener");
    }
  });

  it("is left out, with its header link, inside the desktop application", () => {
    (window as unknown as Record<string, unknown>)[DESKTOP_BRIDGE_KEY] = { invoke: () => undefined };
    renderLanding();
    expect(document.getElementById("download")).toBeNull();
    expect(screen.queryByRole("link", { name: "Télécharger" })).toBeNull();
    expect(screen.queryByText("Emportez votre TPI partout")).toBeNull();
    expect(screen.getAllByRole("link", { name: "Fonctionnalités" }).length).toBeGreaterThan(0);
  });

  it("is there, with its header link, in a browser", () => {
    renderLanding();
    expect(document.getElementById("download")).not.toBeNull();
    expect(screen.getByRole("link", { name: "Télécharger" })).toHaveAttribute("href", "#download");
  });
});

describe("figures", () => {
  it.each([
    [0, 100, 0],
    [1000, 100, 50],
    [1999, 24, 23],
    [2000, 24, 24],
    [5000, 10, 10],
    [300, 10, 1],
  ])("after %i ms the counter to %i shows %i", (elapsed, target, shown) => {
    expect(countValue(elapsed, target)).toBe(shown);
  });

  it("count up from 0 when the section shows, once only", () => {
    vi.useFakeTimers({ toFake: ["requestAnimationFrame", "cancelAnimationFrame", "performance"] });
    renderLanding();
    const figures = () => screen.getAllByTestId("figure").map((f) => f.textContent);
    expect(figures()).toEqual(["0+", "0%", "0/7"]);
    act(() => ManualObserver.last!.show());
    act(() => vi.advanceTimersByTime(1000));
    // Half way (to the nearest animation frame): about half of each target.
    const halfway = figures().map((text) => Number.parseInt(text ?? "", 10));
    expect([4, 5]).toContain(halfway[0]);
    expect([48, 49, 50]).toContain(halfway[1]);
    expect([11, 12]).toContain(halfway[2]);
    act(() => vi.advanceTimersByTime(1100));
    expect(figures()).toEqual(["10+", "100%", "24/7"]);
    // Scrolling past the section again does not start over.
    act(() => ManualObserver.last!.show());
    act(() => vi.advanceTimersByTime(50));
    expect(figures()).toEqual(["10+", "100%", "24/7"]);
  });
});

describe("narrow-screen menu", () => {
  it("takes the focus to its first link, keeps it inside, and gives it back on Escape", async () => {
    const user = userEvent.setup();
    renderLanding();
    const opener = screen.getByRole("button", { name: "Ouvrir le menu" });
    await user.click(opener);
    const dialog = screen.getByRole("dialog", { name: "Menu principal" });
    expect(within(dialog).getByRole("link", { name: "Fonctionnalités" })).toHaveFocus();
    for (let i = 0; i < 10; i++) {
      await user.tab();
      expect(dialog).toContainElement(document.activeElement as HTMLElement);
    }
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(opener).toHaveFocus();
  });

  it("closes when one of its links is chosen", async () => {
    const user = userEvent.setup();
    renderLanding();
    await user.click(screen.getByRole("button", { name: "Ouvrir le menu" }));
    await user.click(within(screen.getByRole("dialog")).getByRole("link", { name: "Avantages" }));
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});

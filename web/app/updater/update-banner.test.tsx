import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FakeBridge, OFFER } from "./fake-bridge";
import "./process-bindings";
import "./updater-bindings";
import { UpdateBanner } from "./update-banner";
import { UpdaterController } from "./updater-controller";
import { UpdaterProvider } from "./use-updater";

let bridge: FakeBridge;

beforeEach(() => {
  bridge = new FakeBridge().install();
  vi.spyOn(console, "error").mockImplementation(() => undefined);
});

afterEach(() => {
  FakeBridge.remove();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function renderBanner(controller = new UpdaterController()) {
  const view = render(
    <UpdaterProvider controller={controller}>
      <UpdateBanner />
    </UpdaterProvider>,
  );
  return { controller, ...view };
}

async function answerCheck(answer: unknown, fail = false) {
  const count = bridge.callsOf("updater.check").length;
  const call = await bridge.next("updater.check", count);
  await act(async () => {
    if (fail) call.answer.reject(answer);
    else call.answer.resolve(answer);
  });
}

async function showOffer(offer: unknown = OFFER) {
  const rendered = renderBanner();
  await act(async () => {
    void rendered.controller.checkForUpdate();
  });
  await answerCheck(offer);
  return rendered;
}

const icon = (container: HTMLElement, name: string) => container.querySelector(`svg.lucide-${name}`);

describe("UpdateBanner", () => {
  it("shows nothing while idle, checking or up to date", async () => {
    const { container, controller } = renderBanner();
    expect(container).toBeEmptyDOMElement();
    await act(async () => {
      void controller.checkForUpdate();
    });
    expect(controller.getState().status).toBe("checking");
    expect(container).toBeEmptyDOMElement();
    await answerCheck(null);
    expect(controller.getState().status).toBe("up-to-date");
    expect(container).toBeEmptyDOMElement();
  });

  it("an offer: version, notes cut to two lines, close and install", async () => {
    const { container } = await showOffer();
    const banner = screen.getByTestId("update-banner");
    expect(banner).toHaveAttribute("data-status", "available");
    expect(banner.className).toMatch(/blue/);
    expect(screen.getByText("v3.3.0 disponible")).toHaveClass("font-bold");
    expect(icon(container, "download")).not.toBeNull();
    const notes = screen.getByText(/Nouveau tableau de bord/);
    expect(notes.textContent).toBe(OFFER.body);
    expect(notes).toHaveClass("line-clamp-2");
    expect(screen.getByRole("button", { name: "Fermer" }).querySelector("svg.lucide-x")).not.toBeNull();
    expect(screen.getByRole("button", { name: "Installer et redémarrer" })).toBeEnabled();
  });

  it("an offer without notes shows no notes line", async () => {
    const { container } = await showOffer({ version: "3.2.3", rid: "r" });
    expect(screen.getByText("v3.2.3 disponible")).toBeInTheDocument();
    expect(container.querySelector(".line-clamp-2")).toBeNull();
  });

  it("closing the offer hides the banner", async () => {
    const { container } = await showOffer();
    await userEvent.click(screen.getByRole("button", { name: "Fermer" }));
    expect(container).toBeEmptyDOMElement();
  });

  it("installing: spinning strip, percentage and bar, then the restart strip", async () => {
    const { container } = await showOffer();
    await userEvent.click(screen.getByRole("button", { name: "Installer et redémarrer" }));
    const call = await bridge.next("updater.downloadAndInstall");
    const channel = bridge.channelOf(call);

    const banner = screen.getByTestId("update-banner");
    expect(banner).toHaveAttribute("data-status", "downloading");
    expect(screen.getByRole("status")).toHaveTextContent("Téléchargement 0%");
    expect(icon(container, "refresh-cw")).toHaveClass("animate-spin");
    expect(screen.getByRole("progressbar")).toHaveAttribute("aria-valuenow", "0");

    act(() => {
      channel.send({ event: "Started", data: { contentLength: 2000 } });
      channel.send({ event: "Progress", data: { chunkLength: 850 } });
    });
    expect(screen.getByRole("status")).toHaveTextContent("Téléchargement 43%");
    const bar = screen.getByRole("progressbar");
    expect(bar).toHaveAttribute("aria-valuenow", "43");
    expect((bar.firstElementChild as HTMLElement).style.width).toBe("43%");

    act(() => channel.send({ event: "Progress", data: { chunkLength: 5000 } }));
    expect(screen.getByRole("status")).toHaveTextContent("Téléchargement 100%");
    expect((screen.getByRole("progressbar").firstElementChild as HTMLElement).style.width).toBe("100%");

    await act(async () => call.answer.resolve(null));
    await bridge.next("process.restart");
    const ready = screen.getByTestId("update-banner");
    expect(ready).toHaveAttribute("data-status", "ready");
    expect(ready).toHaveTextContent("Redémarrage en cours...");
    expect(ready.className).toMatch(/green/);
    expect(icon(container, "refresh-cw")).not.toBeNull();
    expect(icon(container, "refresh-cw")).not.toHaveClass("animate-spin");
    expect(screen.queryByRole("progressbar")).toBeNull();
  });

  it("a second click while installing starts nothing more", async () => {
    await showOffer();
    const button = screen.getByRole("button", { name: "Installer et redémarrer" });
    await userEvent.click(button);
    await bridge.next("updater.downloadAndInstall");
    // The strip replaced the button; a click on the detached button must not start again.
    button.click();
    await act(async () => undefined);
    expect(bridge.callsOf("updater.downloadAndInstall")).toHaveLength(1);
  });

  it.each([
    ["with the updater's message", new Error("Signature du paquet invalide : la mise à jour n'a pas été installée."), "Erreur de mise à jour : Signature du paquet invalide : la mise à jour n'a pas été installée."],
    ["without a message", new Error(""), "Erreur de mise à jour"],
  ])("a failure shows the red strip %s, on one line, closable", async (_name, failure, text) => {
    const { container, controller } = renderBanner();
    await act(async () => {
      void controller.checkForUpdate();
    });
    await answerCheck(failure, true);
    const banner = screen.getByTestId("update-banner");
    expect(banner).toHaveAttribute("data-status", "error");
    expect(banner).toHaveAttribute("role", "alert");
    expect(banner.className).toMatch(/red/);
    const line = screen.getByText(text);
    expect(line).toHaveClass("truncate");
    await userEvent.click(screen.getByRole("button", { name: "Fermer" }));
    expect(container).toBeEmptyDOMElement();
  });

  it("in a browser: no banner and no timers, even for a layout that stays", async () => {
    FakeBridge.remove();
    vi.useFakeTimers();
    const { container } = renderBanner();
    expect(vi.getTimerCount()).toBe(0);
    await act(async () => vi.advanceTimersByTimeAsync(3_600_000));
    expect(container).toBeEmptyDOMElement();
    expect(bridge.invoke).not.toHaveBeenCalled();
  });

  it("the layout's checks start with it and stop when it goes away", async () => {
    vi.useFakeTimers();
    const { unmount } = renderBanner();
    expect(vi.getTimerCount()).toBe(2);
    await act(async () => vi.advanceTimersByTimeAsync(3_000));
    await answerCheck(OFFER);
    expect(screen.getByText("v3.3.0 disponible")).toBeInTheDocument();
    unmount();
    expect(vi.getTimerCount()).toBe(0);
    await vi.advanceTimersByTimeAsync(10 * 3_600_000);
    expect(bridge.callsOf("updater.check")).toHaveLength(1);
  });

  it("renders nothing outside a layout that owns an updater", () => {
    const { container } = render(<UpdateBanner />);
    expect(container).toBeEmptyDOMElement();
  });
});

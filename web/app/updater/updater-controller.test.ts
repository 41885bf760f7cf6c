import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FakeBridge, OFFER } from "./fake-bridge";
// Loaded once here so that the controller's on-demand imports answer from the module cache.
import "./process-bindings";
import "./updater-bindings";
import { CHECK_INTERVAL_MS, FIRST_CHECK_DELAY_MS, UpdaterController } from "./updater-controller";
import type { UpdaterStatus } from "./updater-state";

let bridge: FakeBridge;
let consoleError: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  bridge = new FakeBridge().install();
  consoleError = vi.spyOn(console, "error").mockImplementation(() => undefined);
});

afterEach(() => {
  FakeBridge.remove();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

/** A controller with a check answered by `answer`, already settled. */
async function afterCheck(answer: unknown, fail = false): Promise<UpdaterController> {
  const controller = new UpdaterController();
  const done = controller.checkForUpdate();
  const call = await bridge.next("updater.check", bridge.callsOf("updater.check").length + 1);
  if (fail) call.answer.reject(answer);
  else call.answer.resolve(answer);
  await done;
  return controller;
}

/** Starts the installation of the offer and waits for the download command. */
async function startInstall(controller: UpdaterController) {
  const done = controller.installUpdate();
  const call = await bridge.next("updater.downloadAndInstall");
  return { done, call, channel: bridge.channelOf(call) };
}

async function controllerIn(status: UpdaterStatus): Promise<UpdaterController> {
  switch (status) {
    case "idle":
      return new UpdaterController();
    case "available":
      return afterCheck(OFFER);
    case "up-to-date":
      return afterCheck(null);
    case "error":
      return afterCheck(new Error("Hors ligne"), true);
    case "downloading": {
      const controller = await afterCheck(OFFER);
      await startInstall(controller);
      return controller;
    }
    case "ready": {
      const controller = await afterCheck(OFFER);
      const { call } = await startInstall(controller);
      call.answer.resolve(null);
      await bridge.next("process.restart");
      return controller;
    }
    default:
      throw new Error(status);
  }
}

describe("state table", () => {
  it.each<UpdaterStatus>(["idle", "available", "up-to-date", "error"])("%s: a check starts → checking, error cleared", async (from) => {
    const controller = await controllerIn(from);
    expect(controller.getState().status).toBe(from);
    const checks = bridge.callsOf("updater.check").length;
    void controller.checkForUpdate();
    expect(controller.getState()).toMatchObject({ status: "checking", error: null });
    await bridge.next("updater.check", checks + 1);
  });

  it("checking → available: the offer's version, notes and date are kept", async () => {
    const controller = await afterCheck(OFFER);
    expect(controller.getState()).toEqual({
      status: "available",
      update: { version: "3.3.0", body: OFFER.body, date: "2026-05-01T10:00:00Z" },
      progress: null,
      error: null,
    });
    expect(bridge.calls.map((c) => c.command)).toEqual(["updater.check"]);
    expect(bridge.callsOf("updater.check")[0]!.args).toBeUndefined();
  });

  it("checking → up-to-date when the shell has no offer (same version as the running one)", async () => {
    const controller = await afterCheck(null);
    expect(controller.getState()).toMatchObject({ status: "up-to-date", update: null, error: null });
  });

  it.each([
    ["an error", new Error("Impossible de joindre le serveur de mises à jour."), "Impossible de joindre le serveur de mises à jour."],
    ["a text", "Réseau injoignable", "Réseau injoignable"],
    ["an object", { code: 7 }, '{"code":7}'],
  ])("checking → error when the check fails with %s", async (_name, failure, message) => {
    const controller = await afterCheck(failure, true);
    expect(controller.getState()).toMatchObject({ status: "error", error: message });
    expect(consoleError).toHaveBeenCalledWith("[updater] check failed:", failure);
  });

  it("checking → error when the answer is not an offer", async () => {
    const controller = await afterCheck({ version: "3.3.0" });
    expect(controller.getState()).toMatchObject({
      status: "error",
      error: "Réponse illisible de l'application pour la mise à jour.",
    });
    await controller.installUpdate();
    expect(bridge.callsOf("updater.downloadAndInstall")).toHaveLength(0);
  });

  it("available → downloading → ready, then the application restarts", async () => {
    const controller = await afterCheck(OFFER);
    const { done, call, channel } = await startInstall(controller);
    expect(controller.getState()).toMatchObject({ status: "downloading", progress: 0 });
    // Only the offer's reference and the progress channel go to the shell.
    expect(Object.keys(call.args ?? {}).sort()).toEqual(["onEvent", "rid"]);
    expect(call.args?.rid).toBe(17);

    channel.send({ event: "Started", data: { contentLength: 400 } });
    channel.send({ event: "Progress", data: { chunkLength: 100 } });
    expect(controller.getState().progress).toBe(25);
    channel.send({ event: "Progress", data: { chunkLength: 300 } });
    channel.send({ event: "Finished", data: null });
    expect(controller.getState()).toMatchObject({ status: "downloading", progress: 100 });
    expect(bridge.callsOf("process.restart")).toHaveLength(0);

    call.answer.resolve(null);
    const restart = await bridge.next("process.restart");
    expect(controller.getState().status).toBe("ready");
    expect(channel.closed).toBe(true);
    restart.answer.resolve(null);
    await done;
    expect(controller.getState().status).toBe("ready");
    expect(consoleError).not.toHaveBeenCalled();
  });

  it("downloading → error when the package is refused; a new installation may follow", async () => {
    const controller = await afterCheck(OFFER);
    const first = await startInstall(controller);
    const refusal = new Error("Signature du paquet invalide : la mise à jour n'a pas été installée.");
    first.call.answer.reject(refusal);
    await first.done;
    expect(controller.getState()).toMatchObject({
      status: "error",
      error: "Signature du paquet invalide : la mise à jour n'a pas été installée.",
    });
    expect(consoleError).toHaveBeenCalledWith("[updater] install failed:", refusal);
    expect(bridge.callsOf("process.restart")).toHaveLength(0);
    expect(first.channel.closed).toBe(true);

    // The installing flag is cleared: the kept offer can be installed again.
    void controller.installUpdate();
    await bridge.next("updater.downloadAndInstall", 2);
    expect(controller.getState()).toMatchObject({ status: "downloading", progress: 0, error: null });
  });

  it("ready → error when the restart fails", async () => {
    const controller = await controllerIn("ready");
    const restart = bridge.callsOf("process.restart")[0]!;
    restart.answer.reject(new Error("Commande refusée"));
    await vi.waitFor(() => expect(controller.getState().status).toBe("error"));
    expect(controller.getState().error).toBe("Commande refusée");
    expect(consoleError).toHaveBeenCalledWith("[updater] install failed:", expect.any(Error));
  });

  it.each<UpdaterStatus>(["available", "error"])("%s → idle when dismissed; the offer is forgotten", async (from) => {
    const controller = await controllerIn(from);
    controller.dismiss();
    expect(controller.getState()).toEqual({ status: "idle", update: null, progress: null, error: null });
    await controller.installUpdate();
    expect(bridge.callsOf("updater.downloadAndInstall")).toHaveLength(0);
  });

  it.each<UpdaterStatus>(["downloading", "ready", "up-to-date"])("dismiss changes nothing while %s", async (from) => {
    const controller = await controllerIn(from);
    const before = controller.getState();
    controller.dismiss();
    expect(controller.getState()).toBe(before);
  });
});

describe("edge cases", () => {
  it("a download without a size shows 0 % until it finishes, then 100 %", async () => {
    const controller = await afterCheck(OFFER);
    const { call, channel } = await startInstall(controller);
    channel.send({ event: "Started", data: {} });
    for (let i = 0; i < 5; i++) {
      channel.send({ event: "Progress", data: { chunkLength: 65536 } });
      expect(controller.getState().progress).toBe(0);
    }
    channel.send({ event: "Finished" });
    expect(controller.getState().progress).toBe(100);
    call.answer.resolve(null);
    await bridge.next("process.restart");
  });

  it("a server sending more than announced never shows more than 100 %", async () => {
    const controller = await afterCheck(OFFER);
    const { channel } = await startInstall(controller);
    channel.send({ event: "Started", data: { contentLength: 1000 } });
    const seen: (number | null)[] = [];
    for (let i = 0; i < 4; i++) {
      channel.send({ event: "Progress", data: { chunkLength: 400 } });
      seen.push(controller.getState().progress);
    }
    expect(seen).toEqual([40, 80, 100, 100]);
  });

  it("two clicks on install start one installation", async () => {
    const controller = await afterCheck(OFFER);
    const first = controller.installUpdate();
    const second = controller.installUpdate();
    await second;
    const call = await bridge.next("updater.downloadAndInstall");
    expect(bridge.callsOf("updater.downloadAndInstall")).toHaveLength(1);
    call.answer.resolve(null);
    (await bridge.next("process.restart")).answer.resolve(null);
    await first;
    expect(bridge.callsOf("process.restart")).toHaveLength(1);
  });

  it("installing without an offer does nothing", async () => {
    for (const controller of [new UpdaterController(), await afterCheck(null)]) {
      await controller.installUpdate();
      expect(controller.getState().status).not.toBe("downloading");
    }
    expect(bridge.callsOf("updater.downloadAndInstall")).toHaveLength(0);
  });

  it("a check falling during an installation is skipped", async () => {
    const controller = await afterCheck(OFFER);
    const { call, channel } = await startInstall(controller);
    channel.send({ event: "Started", data: { contentLength: 10 } });
    channel.send({ event: "Progress", data: { chunkLength: 5 } });
    await controller.checkForUpdate();
    expect(bridge.callsOf("updater.check")).toHaveLength(1);
    expect(controller.getState()).toMatchObject({ status: "downloading", progress: 50 });
    call.answer.resolve(null);
    await bridge.next("process.restart");
    expect(controller.getState().status).toBe("ready");
  });

  it("a check started before the installation does not overwrite it", async () => {
    const controller = await afterCheck(OFFER);
    const pendingCheck = controller.checkForUpdate();
    const check = await bridge.next("updater.check", 2);
    const { call } = await startInstall(controller);
    check.answer.resolve(null);
    await pendingCheck;
    expect(controller.getState().status).toBe("downloading");
    call.answer.resolve(null);
    await bridge.next("process.restart");
    expect(controller.getState().status).toBe("ready");
  });

  it("only the latest check's answer counts", async () => {
    const controller = new UpdaterController();
    const first = controller.checkForUpdate();
    const firstCall = await bridge.next("updater.check");
    const second = controller.checkForUpdate();
    const secondCall = await bridge.next("updater.check", 2);
    secondCall.answer.resolve(null);
    await second;
    firstCall.answer.reject(new Error("trop tard"));
    await first;
    expect(controller.getState().status).toBe("up-to-date");
    expect(consoleError).not.toHaveBeenCalled();
  });

  it("an offer that disappears at the next check can no longer be installed", async () => {
    const controller = await afterCheck(OFFER);
    const check = controller.checkForUpdate();
    (await bridge.next("updater.check", 2)).answer.resolve(null);
    await check;
    await controller.installUpdate();
    expect(bridge.callsOf("updater.downloadAndInstall")).toHaveLength(0);
  });

  it("in a browser: no timers, no calls to the shell", async () => {
    FakeBridge.remove();
    vi.useFakeTimers();
    const controller = new UpdaterController();
    const cancel = controller.startSchedule();
    expect(vi.getTimerCount()).toBe(0);
    await controller.checkForUpdate();
    await vi.advanceTimersByTimeAsync(2 * CHECK_INTERVAL_MS);
    expect(controller.getState().status).toBe("idle");
    expect(bridge.invoke).not.toHaveBeenCalled();
    cancel();
  });
});

describe("schedule", () => {
  it("checks 3 s after start, then hourly, and stops when cancelled", async () => {
    vi.useFakeTimers();
    const controller = new UpdaterController();
    const cancel = controller.startSchedule();
    await vi.advanceTimersByTimeAsync(FIRST_CHECK_DELAY_MS - 1);
    expect(bridge.invoke).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    (await bridge.next("updater.check", 1)).answer.resolve(null);

    await vi.advanceTimersByTimeAsync(CHECK_INTERVAL_MS - FIRST_CHECK_DELAY_MS - 1_000);
    expect(bridge.callsOf("updater.check")).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1_000);
    (await bridge.next("updater.check", 2)).answer.resolve(null);
    await vi.advanceTimersByTimeAsync(CHECK_INTERVAL_MS);
    (await bridge.next("updater.check", 3)).answer.resolve(OFFER);

    cancel();
    expect(vi.getTimerCount()).toBe(0);
    await vi.advanceTimersByTimeAsync(5 * CHECK_INTERVAL_MS);
    expect(bridge.callsOf("updater.check")).toHaveLength(3);
  });

  it("a closed offer comes back at the next hourly check", async () => {
    vi.useFakeTimers();
    const controller = new UpdaterController();
    const cancel = controller.startSchedule();
    await vi.advanceTimersByTimeAsync(FIRST_CHECK_DELAY_MS);
    (await bridge.next("updater.check", 1)).answer.resolve(OFFER);
    await vi.waitFor(() => expect(controller.getState().status).toBe("available"));
    controller.dismiss();
    expect(controller.getState().status).toBe("idle");

    await vi.advanceTimersByTimeAsync(CHECK_INTERVAL_MS);
    (await bridge.next("updater.check", 2)).answer.resolve(OFFER);
    await vi.waitFor(() => expect(controller.getState().status).toBe("available"));
    expect(controller.getState().update?.version).toBe("3.3.0");
    cancel();
  });

  it("a failed check is hidden again when the next hourly check starts", async () => {
    vi.useFakeTimers();
    const controller = new UpdaterController();
    const cancel = controller.startSchedule();
    await vi.advanceTimersByTimeAsync(FIRST_CHECK_DELAY_MS);
    (await bridge.next("updater.check", 1)).answer.reject(new Error("Impossible de joindre le serveur de mises à jour."));
    await vi.waitFor(() => expect(controller.getState().status).toBe("error"));

    await vi.advanceTimersByTimeAsync(CHECK_INTERVAL_MS);
    await bridge.next("updater.check", 2);
    expect(controller.getState()).toMatchObject({ status: "checking", error: null });
    cancel();
  });
});

// The work timer in the sidebar against the real service: it is kept by the service, so it
// survives reloads, a restart of the service on another port (a new origin without the local
// mirror), is stopped by one window only, and books a session across midnight on its first day.

import type { BrowserContext, Locator, Page } from "@playwright/test";
import { expect, test } from "../support/fixtures";
import { createAccountWithSettings, createVerifiedAccount } from "../support/accounts";
import { api } from "../support/planning";
import { startService, type RunningService } from "../support/service";

function widget(page: Page): Locator {
  return page.locator("#time-recorder-widget");
}

async function startTimer(page: Page, phase: string): Promise<void> {
  await widget(page).getByRole("button", { name: "Chronomètre" }).click();
  await widget(page).getByRole("button", { name: phase }).click();
  await expect(widget(page).getByRole("button", { name: "Arrêter" })).toBeVisible();
}

async function serviceTimer(service: RunningService, context: BrowserContext): Promise<{ startedAt: number; phase: string } | null> {
  return api(service, context, "GET", "/api/work-timer");
}

const mirror = (page: Page) => page.evaluate(() => window.localStorage.getItem("tpi-timer-state"));

test.describe("work timer", () => {
  test.describe.configure({ timeout: 120_000 });

  test("keeps counting from the first start across a reload", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context, settings: { methodology: "iperka" } });
    await page.goto(`${hosted.baseURL}/gantt`);
    await widget(page).getByRole("button", { name: "Chronomètre" }).click();
    await expect(widget(page).getByText("Phase de travail")).toBeVisible();
    await expect(widget(page).getByRole("listitem")).toHaveText(["Informer", "Planifier", "Décider", "Réaliser", "Contrôler", "Évaluer"]);
    await widget(page).getByRole("button", { name: "Planifier" }).click();
    await expect(widget(page).getByTestId("timer-phase")).toHaveText("Planifier");

    const started = await serviceTimer(hosted, context);
    expect(started).toMatchObject({ phase: "planifier" });
    expect(JSON.parse((await mirror(page))!)).toEqual(started);
    await expect(widget(page).getByTestId("timer-elapsed")).toHaveText(/^00:00:0[2-9]$/);

    await page.reload();
    await expect(widget(page).getByTestId("timer-elapsed")).toHaveText(/^00:00:(0[3-9]|[1-5]\d)$/);
    expect(await serviceTimer(hosted, context)).toEqual(started);

    await widget(page).getByRole("button", { name: "Abandonner" }).click();
    await expect(widget(page).getByRole("button", { name: "Chronomètre" })).toBeVisible();
    expect(await serviceTimer(hosted, context)).toBeNull();
    expect(await mirror(page)).toBeNull();
  });

  test("two tabs show one timer and only one of them books it", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    const other = await context.newPage();
    await page.goto(`${hosted.baseURL}/gantt`);
    await other.goto(`${hosted.baseURL}/journal`);
    await expect(widget(other).getByRole("button", { name: "Chronomètre" })).toBeVisible();

    await startTimer(page, "Réalisation");
    // The other tab follows through the storage event, without a reload.
    await expect(widget(other).getByTestId("timer-phase")).toHaveText("Réalisation");

    // A start in the second tab adopts the running timer instead of starting another one.
    const running = await serviceTimer(hosted, context);
    await other.evaluate(() => window.localStorage.removeItem("tpi-timer-state"));
    await other.reload();
    await expect(widget(other).getByTestId("timer-phase")).toHaveText("Réalisation");
    expect(await serviceTimer(hosted, context)).toEqual(running);

    // Both press "Arrêter" at the same moment: each stop is held until the other one is sent too.
    let arrived = 0;
    let release = () => {};
    const bothSent = new Promise<void>((resolve) => (release = resolve));
    for (const tab of [page, other]) {
      await tab.route("**/api/work-timer/stop", async (route) => {
        arrived += 1;
        if (arrived === 2) release();
        await bothSent;
        await route.continue();
      });
    }
    const pressStop = () => {
      const stop = [...document.querySelectorAll("#time-recorder-widget button")].find((b) => b.textContent?.trim() === "Arrêter");
      (stop as HTMLButtonElement | undefined)?.click();
    };
    await Promise.all([page.evaluate(pressStop), other.evaluate(pressStop)]);
    await bothSent;

    await expect
      .poll(async () => (await widget(page).getByText("Durée enregistrée").count()) + (await widget(other).getByText("Durée enregistrée").count()))
      .toBe(1);
    await expect(widget(page).getByRole("button", { name: "Arrêter" })).toHaveCount(0);
    await expect(widget(other).getByRole("button", { name: "Arrêter" })).toHaveCount(0);
    expect(await serviceTimer(hosted, context)).toBeNull();

    const holder = (await widget(page).getByText("Durée enregistrée").count()) === 1 ? page : other;
    await widget(holder).getByRole("button", { name: "Créer entrée" }).click();
    await expect(holder).toHaveURL(/\/journal$/);
    await expect(holder.getByRole("spinbutton", { name: "Minutes" })).toHaveValue("1");
    // A one-minute session is below an entry's minimum: the apprentice books the quarter hour.
    await holder.getByRole("button", { name: "Ajouter au journal" }).click();
    await expect(holder.getByText("La durée minimum est de 5 minutes.")).toBeVisible();
    await holder.getByRole("spinbutton", { name: "Minutes" }).fill("15");
    await holder.getByLabel("Résumé journalier").fill("Session chronométrée dans deux onglets");
    await holder.getByRole("button", { name: "Ajouter au journal" }).click();
    await expect(holder.getByText("Session chronométrée dans deux onglets")).toBeVisible();
    const journal: Array<{ durationMinutes: number; phase: string }> = await api(hosted, context, "GET", "/api/journal");
    expect(journal).toHaveLength(1);
    expect(journal[0]).toMatchObject({ durationMinutes: 15, phase: "realisation" });
  });

  test("survives a restart of the service on another port", async ({ browser }) => {
    const first = await startService("hosted");
    let second: RunningService | null = null;
    const context = await browser.newContext();
    try {
      const page = await context.newPage();
      await createAccountWithSettings(first, { into: context });
      await page.goto(`${first.baseURL}/gantt`);
      await startTimer(page, "Conception");
      const started = await serviceTimer(first, context);

      await first.stop({ keepData: true });
      second = await startService("hosted", { dataDir: first.dataDir });
      expect(second.baseURL).not.toBe(first.baseURL);
      // Another origin: its local storage holds no mirror, the service still has the timer.
      await page.goto(`${second.baseURL}/gantt`);
      await expect(widget(page).getByTestId("timer-phase")).toHaveText("Conception");
      await expect(widget(page).getByRole("button", { name: "Arrêter" })).toBeVisible();
      expect(JSON.parse((await mirror(page))!)).toEqual(started);
      expect(await serviceTimer(second, context)).toEqual(started);
    } finally {
      await context.close();
      if (second) await second.stop();
      else await first.stop();
    }
  });

  test("a timer left in the browser by someone else is dropped for the service's answer", async ({ hosted, page, context }) => {
    await createVerifiedAccount(hosted, { into: context });
    await api(hosted, context, "PUT", "/api/project-settings", {
      projectName: "Projet",
      candidateName: "Léa",
      companyName: "SA",
      startDate: "2026-03-02",
      endDate: "2026-03-27",
    });
    await page.goto(`${hosted.baseURL}/gantt`);
    await page.evaluate(() => window.localStorage.setItem("tpi-timer-state", JSON.stringify({ startedAt: Date.now() - 3_600_000, phase: "cloture" })));
    await page.reload();
    await expect(widget(page).getByRole("button", { name: "Chronomètre" })).toBeVisible();
    expect(await mirror(page)).toBeNull();
  });

  test.describe("across midnight", () => {
    test.use({ timezoneId: "Europe/Zurich" });

    test("books the session on its first day with every minute, through \"Créer entrée\"", async ({ hosted, page, context }) => {
      await createAccountWithSettings(hosted, { into: context });
      await page.clock.install({ time: new Date("2026-03-02T23:50:00+01:00") });
      await page.goto(`${hosted.baseURL}/gantt`);
      await startTimer(page, "Réalisation");
      await page.clock.fastForward("30:00");
      await expect(widget(page).getByTestId("timer-elapsed")).toHaveText(/^00:30:\d\d$/);

      await widget(page).getByRole("button", { name: "Arrêter" }).click();
      await expect(widget(page).getByText("Durée enregistrée")).toBeVisible();
      await expect(widget(page).getByTestId("timer-duration")).toHaveText("30 min");
      await widget(page).getByRole("button", { name: "Créer entrée" }).click();

      await expect(page).toHaveURL(/\/journal$/);
      await expect(page.getByLabel("Date", { exact: true })).toHaveValue("2026-03-02");
      await expect(page.getByLabel("Début")).toHaveValue("23:50");
      await expect(page.getByRole("spinbutton", { name: "Heures" })).toHaveValue("0");
      await expect(page.getByRole("spinbutton", { name: "Minutes" })).toHaveValue("30");
      await expect(page.getByRole("combobox", { name: "Phase" })).toHaveText("Réalisation");
      await page.getByLabel("Résumé journalier").fill("Mise en production tardive");
      await page.getByRole("button", { name: "Ajouter au journal" }).click();
      await expect(page.getByText("Mise en production tardive")).toBeVisible();

      const journal = await api(hosted, context, "GET", "/api/journal");
      expect(journal).toMatchObject([{ date: "2026-03-02", startTime: "23:50", durationMinutes: 30, phase: "realisation", content: "Mise en production tardive" }]);
      expect(await page.evaluate(() => window.localStorage.getItem("tpi-journal-prefill"))).toBeNull();
    });
  });
});

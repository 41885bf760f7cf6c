import { describe, expect, it } from "vitest";
import { currentToast, dismissToast, toast } from "./toast-store";

describe("toast store", () => {
  it("shows one toast at a time, a new one replacing the shown one", () => {
    const first = toast({ title: "Tâche créée" });
    const second = toast({ title: "Erreur", variant: "destructive" });
    expect(currentToast()).toMatchObject({ id: second, title: "Erreur", variant: "destructive" });
    dismissToast(first); // an old id no longer closes the new toast
    expect(currentToast()?.id).toBe(second);
    dismissToast(second);
    expect(currentToast()).toBeNull();
  });
});

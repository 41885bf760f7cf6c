import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { TooltipProvider } from "../../components";
import { SectionEditor } from "./section-editor";
import { editorOf } from "./testing/dossier-harness";

function renderEditor(content: string, limits: { minChars?: number | null; maxChars?: number | null } = {}) {
  const onChange = vi.fn();
  let setContent!: (html: string) => void;
  function Host() {
    const [text, setText] = useState(content);
    setContent = setText;
    return (
      <TooltipProvider>
        <SectionEditor
          label="Analyse"
          content={text}
          minChars={limits.minChars ?? null}
          maxChars={limits.maxChars ?? null}
          onChange={onChange}
        />
      </TooltipProvider>
    );
  }
  render(<Host />);
  return { onChange, setContent: (html: string) => act(() => setContent(html)) };
}

function run(command: (e: ReturnType<typeof editorOf>) => void) {
  act(() => command(editorOf("Analyse")));
}

function countText() {
  return document.querySelector("[data-editor-count]")!.textContent;
}

describe("SectionEditor", () => {
  it("counts the text, each line break and rule as one character, against the limits", () => {
    renderEditor("<p>Été</p><p>a<br>b</p><hr>", { minChars: 2000, maxChars: 3000 });
    // "Été" + "a" + line break + "b" + rule.
    expect(countText()).toBe("7 car. / min 2000 / max 3000");
    expect(screen.getByText("7 car.")).toHaveClass("text-amber-600");
  });

  it.each([
    // [minChars, count, tone of the bar, width]
    [2000, 1200, "primary", "60%"],
    [2000, 1199, "amber", "59.95%"],
    [1000, 1200, "emerald", "100%"],
  ])("draws the minimum bar for %i with %i characters", (minChars, count, tone, width) => {
    renderEditor(`<p>${"x".repeat(count)}</p>`, { minChars });
    const bar = document.querySelector("[data-editor-minimum-bar]")!;
    expect(bar).toHaveAttribute("data-tone", tone);
    expect((bar.firstElementChild as HTMLElement).style.width).toBe(width);
  });

  it("shows no bar and no limits without them", () => {
    renderEditor("<p>abc</p>");
    expect(countText()).toBe("3 car.");
    expect(document.querySelector("[data-editor-minimum-bar]")).toBeNull();
  });

  it("colours the count red above the maximum", () => {
    renderEditor("<p>abcdef</p>", { maxChars: 5 });
    expect(screen.getByText("6 car.")).toHaveClass("text-red-600");
  });

  it("refuses a change that would pass the maximum, lets one within it and any deletion through", () => {
    const { onChange } = renderEditor("<p>abcd</p>", { maxChars: 5 });
    run((e) => e.chain().focus("end").insertContent("XY").run());
    expect(editorOf("Analyse").getHTML()).toBe("<p>abcd</p>");
    expect(onChange).not.toHaveBeenCalled();
    run((e) => e.chain().focus("end").insertContent("X").run());
    expect(editorOf("Analyse").getHTML()).toBe("<p>abcdX</p>");
    run((e) => e.chain().focus("end").insertContent("Y").run());
    run((e) => e.chain().focus("end").setHorizontalRule().run());
    expect(editorOf("Analyse").getHTML()).toBe("<p>abcdX</p>");
    run((e) => e.commands.deleteRange({ from: 1, to: 3 }));
    expect(editorOf("Analyse").getHTML()).toBe("<p>cdX</p>");
    expect(onChange).toHaveBeenLastCalledWith("<p>cdX</p>");
  });

  it("lets a text already above the maximum shrink but not grow", () => {
    renderEditor("<p>abcdefgh</p>", { maxChars: 5 });
    run((e) => e.chain().focus("end").insertContent("i").run());
    expect(editorOf("Analyse").getHTML()).toBe("<p>abcdefgh</p>");
    // Replacing two characters by one leaves it longer than the maximum, but shorter than before.
    run((e) => e.chain().insertContentAt({ from: 1, to: 3 }, "z").run());
    expect(editorOf("Analyse").getHTML()).toBe("<p>zcdefgh</p>");
  });

  it("takes in a text changed from outside, even above its maximum, without reporting it as an edit", () => {
    const { onChange, setContent } = renderEditor("<p>abc</p>", { maxChars: 5 });
    setContent("<p>Texte relu et bien plus long</p>");
    expect(editorOf("Analyse").getHTML()).toBe("<p>Texte relu et bien plus long</p>");
    expect(onChange).not.toHaveBeenCalled();
  });

  it("keeps its own text when it is handed back what it gave", () => {
    const { onChange, setContent } = renderEditor("<p>abc</p>");
    run((e) => e.chain().focus("end").insertContent("d").run());
    expect(onChange).toHaveBeenLastCalledWith("<p>abcd</p>");
    const editor = editorOf("Analyse");
    const setContentSpy = vi.spyOn(editor.commands, "setContent");
    setContent("<p>abcd</p>");
    expect(setContentSpy).not.toHaveBeenCalled();
    // Undo still has the typing to take back.
    expect(editor.can().undo()).toBe(true);
  });

  it("has the nine buttons with their names; undo and redo follow the history; active formats are pressed", async () => {
    renderEditor("<p>abc</p>");
    const names = screen.getAllByRole("button").map((b) => b.getAttribute("aria-label"));
    expect(names).toEqual(["Gras", "Italique", "Titre 2", "Titre 3", "Liste", "Liste numerotee", "Separateur", "Annuler", "Refaire"]);
    expect(screen.getByRole("button", { name: "Annuler" })).toBeDisabled();
    expect(screen.getByRole("button", { name: "Refaire" })).toBeDisabled();

    run((e) => e.chain().focus().selectAll().run());
    await userEvent.click(screen.getByRole("button", { name: "Gras" }));
    expect(editorOf("Analyse").getHTML()).toBe("<p><strong>abc</strong></p>");
    expect(screen.getByRole("button", { name: "Gras" })).toHaveAttribute("aria-pressed", "true");
    expect(screen.getByRole("button", { name: "Italique" })).toHaveAttribute("aria-pressed", "false");
    expect(screen.getByRole("button", { name: "Annuler" })).toBeEnabled();

    await userEvent.click(screen.getByRole("button", { name: "Titre 2" }));
    expect(editorOf("Analyse").getHTML()).toBe("<h2><strong>abc</strong></h2>");
    expect(screen.getByRole("button", { name: "Titre 2" })).toHaveAttribute("aria-pressed", "true");

    await userEvent.click(screen.getByRole("button", { name: "Annuler" }));
    expect(editorOf("Analyse").getHTML()).toBe("<p><strong>abc</strong></p>");
    expect(screen.getByRole("button", { name: "Refaire" })).toBeEnabled();
  });

  it("reads a long text in a task of its own before building the editor on it", async () => {
    const long = `<h2>Titre</h2>${"<p>Un paragraphe de texte assez long pour compter.</p>".repeat(500)}`;
    renderEditor(long);
    expect(screen.getByText("Chargement de l'éditeur…")).toBeInTheDocument();
    expect(screen.queryByRole("textbox")).not.toBeInTheDocument();
    await screen.findByRole("textbox", { name: "Analyse" });
    expect(editorOf("Analyse").getHTML()).toBe(long);
  });

  it("shows each button's tooltip", async () => {
    renderEditor("<p>abc</p>");
    await userEvent.hover(screen.getByRole("button", { name: "Liste numerotee" }));
    expect(await screen.findByRole("tooltip")).toHaveTextContent("Liste numerotee");
  });
});

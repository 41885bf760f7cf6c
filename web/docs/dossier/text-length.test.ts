import { describe, expect, it } from "vitest";
import { countCharacters, plainLength } from "./text-length";

// The rule as written: remove every "<" … next ">" run, again and again until nothing changes.
function plainLengthByRepeatedRemoval(html: string): number {
  let text = html;
  for (;;) {
    const next = text.replace(/<[^>]*>/g, "");
    if (next === text) return countCharacters(text);
    text = next;
  }
}

describe("plainLength", () => {
  it.each([
    ["", 0],
    ["<p></p>", 0],
    ["<p>Été</p>", 3],
    ["<p>a &amp; b</p>", 9],
    ["<p>x&nbsp;y</p>", 8],
    ["<p><strong>Gras</strong> et <em>italique</em></p>", 16],
    ["<ul><li><p>un</p></li><li><p>deux</p></li></ul>", 6],
    ["<p>a<br>b</p><hr>", 2],
    // Broken markup: a "<" with no ">" after it stays text.
    ["a<b", 3],
    ["<p>fin <", 5],
    ["a > b", 5],
    // Nested and doubled brackets: the first run ends at the first ">".
    ["<<a>b>", 2],
    ["<<b>>", 1],
    ["a<b>c<d", 4],
    ["<p title='1 > 0'>x</p>", 5],
    // One character each, whatever the encoding.
    ["<p>😀é</p>", 2],
  ])("%j counts %i", (html, expected) => {
    expect(plainLength(html)).toBe(expected);
  });

  it("agrees with the repeated removal on every short mix of brackets and text", () => {
    const alphabet = ["<", ">", "a", "é", "&", " "];
    // Every text of up to 6 characters from the alphabet: 55,987 cases.
    let texts = [""];
    let checked = 0;
    for (let size = 1; size <= 6; size += 1) {
      const longer: string[] = [];
      for (const text of texts) for (const c of alphabet) longer.push(text + c);
      for (const text of longer) {
        expect(plainLength(text), JSON.stringify(text)).toBe(plainLengthByRepeatedRemoval(text));
        checked += 1;
      }
      texts = longer;
    }
    expect(checked).toBe(55_986);
  });

  it("reads 300,000 '<' without a '>' in one pass (a backtracking pattern would not finish)", () => {
    expect(plainLength("<".repeat(300_000))).toBe(300_000);
    expect(plainLength("<".repeat(300_000) + ">x")).toBe(1);
    expect(plainLength("<p>" + "a".repeat(299_990) + "</p>")).toBe(299_990);
  });
});

describe("countCharacters", () => {
  it.each([
    ["", 0],
    ["abc", 3],
    ["Été", 3],
    ["😀", 1],
    ["a😀b", 3],
    // A lone surrogate is still one character.
    ["\ud83d", 1],
    ["\ud83dx", 2],
  ])("%j has %i", (text, expected) => {
    expect(countCharacters(text)).toBe(expected);
  });
});

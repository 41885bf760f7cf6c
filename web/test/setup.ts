import "@testing-library/jest-dom/vitest";
import { cleanup } from "@testing-library/react";
import { afterEach } from "vitest";

// jsdom lacks what the select and popover primitives call on pointer and scroll (files run in
// the node environment have no elements at all).
if (typeof Element !== "undefined") {
  Element.prototype.hasPointerCapture ??= () => false;
  Element.prototype.releasePointerCapture ??= () => {};
  Element.prototype.scrollIntoView ??= () => {};
}

// Without Vitest globals Testing Library does not unmount between tests by itself.
afterEach(() => cleanup());

// The dossier page in tests: a small in-memory service behind a stubbed `fetch`, the page
// rendered inside a data router (its leave guard needs one), and access to the editors.

import { QueryClientProvider } from "@tanstack/react-query";
import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { Editor } from "@tiptap/react";
import { act } from "react";
import { createMemoryRouter, Link, RouterProvider } from "react-router";
import { createQueryClient } from "../../../api";
import { currentToast, TooltipProvider } from "../../../components";
import type { Document, DocumentSection, DocumentVersion, DocumentWithSections } from "../../../records";
import DossierPage from "../../dossier-page";
import { stubService, type Handler, type Reply } from "../../testing/stub-service";

// jsdom lays nothing out; the editor measures ranges when it scrolls the caret into view.
if (typeof Range !== "undefined") {
  const noRects = () => Object.assign([], { item: () => null }) as unknown as DOMRectList;
  Range.prototype.getClientRects ??= noRects;
  Range.prototype.getBoundingClientRect ??= () => new DOMRect();
  document.elementFromPoint ??= () => null;
}

export function section(id: number, title: string, content: string, limits: Partial<DocumentSection> = {}): DocumentSection {
  return { id, title, content, minChars: null, maxChars: null, order: id, ...limits };
}

export function reportDocument(id: number, sections: DocumentSection[], fields: Partial<Document> = {}): DocumentWithSections {
  return { id, title: "Dossier de projet TPI", type: "rapport", status: "draft", updatedAt: "2026-03-02T10:00:00Z", sections, ...fields };
}

/**
 * A service holding `documents`: lists them, answers each with its sections, stores section
 * saves, statuses and versions. `overrides` replace single calls ("PUT /api/documents/1/sections/2").
 */
export function fakeDossierService(documents: DocumentWithSections[], overrides: Record<string, Handler> = {}) {
  const versions = new Map<number, DocumentVersion[]>(documents.map((d) => [d.id, []]));
  const handlers: Record<string, Handler> = {
    "GET /api/documents": () => ({
      status: 200,
      body: documents.map(({ sections: _, ...d }) => d),
    }),
  };
  for (const doc of documents) {
    handlers[`GET /api/documents/${doc.id}`] = () => ({ status: 200, body: structuredClone(doc) });
    handlers[`GET /api/documents/${doc.id}/versions`] = () => ({ status: 200, body: [...versions.get(doc.id)!].reverse() });
    handlers[`POST /api/documents/${doc.id}/versions`] = () => {
      const list = versions.get(doc.id)!;
      const version = { id: 100 + list.length, versionNumber: list.length + 1, createdAt: "2026-03-05T14:30:00" };
      list.push(version);
      return { status: 201, body: version };
    };
    handlers[`PUT /api/documents/${doc.id}`] = ({ body }) => {
      doc.status = (body as { status: Document["status"] }).status;
      return { status: 200, body: doc };
    };
    for (const s of doc.sections) {
      handlers[`PUT /api/documents/${doc.id}/sections/${s.id}`] = ({ body }) => {
        s.content = (body as { content: string }).content;
        return { status: 200, body: s };
      };
    }
  }
  return { ...stubService({ ...handlers, ...overrides }), versions };
}

export function renderDossier(path = "/dossier") {
  const user = userEvent.setup({ delay: null });
  const router = createMemoryRouter(
    [
      {
        path: "/dossier",
        element: (
          <>
            <nav>
              <Link to="/livrables">Livrables</Link>
            </nav>
            <DossierPage />
          </>
        ),
      },
      { path: "/livrables", element: <h1>Livrables</h1> },
    ],
    { initialEntries: [path] },
  );
  render(
    <QueryClientProvider client={createQueryClient()}>
      <TooltipProvider>
        <RouterProvider router={router} />
      </TooltipProvider>
    </QueryClientProvider>,
  );
  return { user, router };
}

/** The header button of a section, found by its title. */
export function sectionHeader(title: string): HTMLElement {
  return screen.getByRole("button", { name: new RegExp(`^${title.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}`) });
}

/** The editor of an open section, found by its writing area's name. */
export function editorOf(title: string): Editor {
  const area = screen.getByRole("textbox", { name: title }) as HTMLElement & { editor?: Editor };
  if (!area.editor) throw new Error(`No editor for ${title}`);
  return area.editor;
}

/** The editor of an open section once it has loaded. */
export async function findEditor(title: string): Promise<Editor> {
  await screen.findByRole("textbox", { name: title });
  return editorOf(title);
}

/** Types through the editor's own commands, as the keyboard would. */
export async function typeInto(title: string, text: string): Promise<void> {
  const editor = await findEditor(title);
  act(() => {
    editor.chain().focus("end").insertContent(text).run();
  });
}

export function card(title: string): HTMLElement {
  return sectionHeader(title).closest("[data-section-card]") as HTMLElement;
}

export function shownToast() {
  const toast = currentToast();
  return toast ? { title: toast.title, description: toast.description, variant: toast.variant ?? "default" } : null;
}

export type { Reply };

// The rich-text editor of one section: toolbar, character count against the section's limits,
// and the refusal of any change that would pass its maximum.

import { CharacterCount } from "@tiptap/extension-character-count";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import { EditorContent, Extension, useEditor, useEditorState, type Editor } from "@tiptap/react";
import StarterKit from "@tiptap/starter-kit";
import {
  Bold,
  Heading2,
  Heading3,
  Italic,
  List,
  ListOrdered,
  Minus,
  Redo2,
  Undo2,
  type LucideIcon,
} from "lucide-react";
import { memo, useEffect, useRef } from "react";
import { cn, SimpleTooltip } from "../../components";
import {
  acceptsLength,
  editorCountTone,
  editorMinimumBar,
  formatCount,
  TONE_FILL,
  TONE_TEXT,
} from "./dossier-rules";
import { RICH_TEXT_CLASSES } from "./rich-text-style";
import { countCharacters } from "./text-length";

/** Marks a transaction that puts in a text given from outside: never refused. */
const OUTSIDE_TEXT = "dossier:outside-text";

type DocNode = Editor["state"]["doc"];
type CountStorage = { characterCount: { characters: (options?: { node?: DocNode }) => number } };

// Documents are immutable: the toolbar, the bar and the limit count each one once.
const counted = new WeakMap<DocNode, number>();

/** The editor's character count of a document (by default its current one). */
function characters(editor: Editor, node: DocNode = editor.state.doc): number {
  let count = counted.get(node);
  if (count === undefined) {
    count = (editor.storage as unknown as CountStorage).characterCount.characters({ node });
    counted.set(node, count);
  }
  return count;
}

/** Refuses a change that would bring the text above `maxChars` (a longer text may only shrink). */
const MaxLength = Extension.create<{ maxChars: number | null }>({
  name: "sectionMaxLength",
  addOptions() {
    return { maxChars: null };
  },
  addProseMirrorPlugins() {
    const editor = this.editor;
    const maxChars = this.options.maxChars;
    return [
      new Plugin({
        key: new PluginKey("sectionMaxLength"),
        filterTransaction: (tr, state) => {
          if (maxChars === null || !tr.docChanged || tr.getMeta(OUTSIDE_TEXT)) return true;
          return acceptsLength(characters(editor, state.doc), characters(editor, tr.doc), maxChars);
        },
      }),
    ];
  },
});

interface ToolbarButton {
  label: string;
  icon: LucideIcon;
  run: (editor: Editor) => void;
  active?: (editor: Editor) => boolean;
  enabled?: (editor: Editor) => boolean;
}

// The tooltips are the product's own texts, accents included or not.
const BUTTONS: ToolbarButton[] = [
  { label: "Gras", icon: Bold, run: (e) => e.chain().focus().toggleBold().run(), active: (e) => e.isActive("bold") },
  { label: "Italique", icon: Italic, run: (e) => e.chain().focus().toggleItalic().run(), active: (e) => e.isActive("italic") },
  {
    label: "Titre 2",
    icon: Heading2,
    run: (e) => e.chain().focus().toggleHeading({ level: 2 }).run(),
    active: (e) => e.isActive("heading", { level: 2 }),
  },
  {
    label: "Titre 3",
    icon: Heading3,
    run: (e) => e.chain().focus().toggleHeading({ level: 3 }).run(),
    active: (e) => e.isActive("heading", { level: 3 }),
  },
  { label: "Liste", icon: List, run: (e) => e.chain().focus().toggleBulletList().run(), active: (e) => e.isActive("bulletList") },
  {
    label: "Liste numerotee",
    icon: ListOrdered,
    run: (e) => e.chain().focus().toggleOrderedList().run(),
    active: (e) => e.isActive("orderedList"),
  },
  { label: "Separateur", icon: Minus, run: (e) => e.chain().focus().setHorizontalRule().run() },
  { label: "Annuler", icon: Undo2, run: (e) => e.chain().focus().undo().run(), enabled: (e) => e.can().undo() },
  { label: "Refaire", icon: Redo2, run: (e) => e.chain().focus().redo().run(), enabled: (e) => e.can().redo() },
];

function Toolbar({ editor, minChars, maxChars }: { editor: Editor; minChars: number | null; maxChars: number | null }) {
  const state = useEditorState({
    editor,
    selector: ({ editor: e }) => ({
      active: BUTTONS.map((b) => b.active?.(e) ?? false),
      enabled: BUTTONS.map((b) => b.enabled?.(e) ?? true),
      count: characters(e),
    }),
  });
  const tone = editorCountTone(state.count, minChars, maxChars);
  return (
    <div className="flex flex-wrap items-center justify-between gap-2 border-b bg-muted/40 px-2 py-1.5" role="toolbar" aria-label="Mise en forme">
      <div className="flex flex-wrap items-center gap-0.5">
        {BUTTONS.map((button, index) => (
          <SimpleTooltip key={button.label} content={button.label}>
            <button
              type="button"
              aria-label={button.label}
              aria-pressed={button.active ? state.active[index] : undefined}
              disabled={!state.enabled[index]}
              // Keeps the selection in the text while the button is pressed.
              onMouseDown={(event) => event.preventDefault()}
              onClick={() => button.run(editor)}
              className={cn(
                "inline-flex size-8 items-center justify-center rounded-md text-muted-foreground hover:bg-muted hover:text-foreground",
                "focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring disabled:pointer-events-none disabled:opacity-40",
                state.active[index] && "bg-primary/15 text-primary",
              )}
            >
              <button.icon className="size-4" aria-hidden="true" />
            </button>
          </SimpleTooltip>
        ))}
      </div>
      <p className="text-xs tabular-nums" data-editor-count>
        <span className={cn("font-medium", TONE_TEXT[tone])}>{formatCount(state.count)} car.</span>
        {minChars !== null && <span className="text-muted-foreground"> / min {minChars}</span>}
        {maxChars !== null && <span className="text-muted-foreground"> / max {maxChars}</span>}
      </p>
    </div>
  );
}

function MinimumBar({ editor, minChars }: { editor: Editor; minChars: number }) {
  const count = useEditorState({ editor, selector: ({ editor: e }) => characters(e) });
  const bar = editorMinimumBar(count, minChars)!;
  return (
    <div className="h-1 w-full overflow-hidden bg-muted" data-editor-minimum-bar data-tone={bar.tone}>
      <div className={cn("h-full rounded-full", TONE_FILL[bar.tone])} style={{ width: `${bar.percent}%` }} />
    </div>
  );
}

export interface SectionEditorProps {
  /** Accessible name of the writing area. */
  label: string;
  content: string;
  minChars: number | null;
  maxChars: number | null;
  onChange: (html: string) => void;
}

/**
 * The section's text in a rich-text editor. Every change hands the editor's HTML to `onChange`;
 * a `content` that differs from what the editor last gave out is taken in.
 */
export const SectionEditor = memo(function SectionEditor({ label, content, minChars, maxChars, onChange }: SectionEditorProps) {
  const lastGiven = useRef(content);
  const onChangeRef = useRef(onChange);
  onChangeRef.current = onChange;

  const editor = useEditor(
    {
      extensions: [
        StarterKit.configure({
          heading: { levels: [1, 2, 3, 4, 5, 6] },
          link: { openOnClick: false },
          // An empty paragraph added after a closing list or rule would count as an edit on the first click.
          trailingNode: false,
        }),
        CharacterCount.configure({ textCounter: countCharacters }),
        MaxLength.configure({ maxChars }),
      ],
      content,
      shouldRerenderOnTransaction: false,
      editorProps: {
        attributes: {
          class: cn("min-h-[200px] px-4 py-3 outline-none", RICH_TEXT_CLASSES),
          "aria-label": label,
          "aria-multiline": "true",
          role: "textbox",
        },
      },
      onUpdate: ({ editor: e }) => {
        const html = e.getHTML();
        lastGiven.current = html;
        onChangeRef.current(html);
      },
    },
    // The limits belong to the section, which an editor keeps for its whole life.
    [],
  );

  useEffect(() => {
    if (content === lastGiven.current) return;
    lastGiven.current = content;
    if (content !== editor.getHTML()) {
      editor.chain().setMeta(OUTSIDE_TEXT, true).setContent(content, { emitUpdate: false }).run();
    }
  }, [content, editor]);

  return (
    <div className="overflow-hidden rounded-lg border bg-card">
      <Toolbar editor={editor} minChars={minChars} maxChars={maxChars} />
      <EditorContent editor={editor} />
      {minChars !== null && <MinimumBar editor={editor} minChars={minChars} />}
    </div>
  );
});

// The rich-text editor of one section: toolbar, character count against the section's limits,
// and the refusal of any change that would pass its maximum.

import { Plugin, PluginKey } from "@tiptap/pm/state";
import {
  EditorContent,
  Extension,
  generateJSON,
  useEditor,
  useEditorState,
  type Content,
  type Editor,
} from "@tiptap/react";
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
import { memo, useEffect, useRef, useState } from "react";
import { cn, SimpleTooltip } from "../../components";
import {
  acceptsLength,
  editorCountTone,
  editorMinimumBar,
  formatCount,
  TONE_FILL,
  TONE_TEXT,
} from "./dossier-rules";
import { EditorPlaceholder } from "./editor-placeholder";
import { RICH_TEXT_CLASSES } from "./rich-text-style";
import { countCharacters } from "./text-length";

/** Marks a transaction that puts in a text given from outside: never refused. */
const OUTSIDE_TEXT = "dossier:outside-text";

type DocNode = Editor["state"]["doc"];

// Documents are immutable: the toolbar, the bar and the limit count each one once.
const counted = new WeakMap<DocNode, number>();

/**
 * The character count of a document: its text, blocks joined without a separator, each line
 * break or rule counting as one character (the character-count extension's text measure).
 * Read from the document itself, so it holds in every state of the editor.
 */
function characters(node: DocNode): number {
  let count = counted.get(node);
  if (count === undefined) {
    count = countCharacters(node.textBetween(0, node.content.size, undefined, " "));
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
    const maxChars = this.options.maxChars;
    return [
      new Plugin({
        key: new PluginKey("sectionMaxLength"),
        filterTransaction: (tr, state) => {
          if (maxChars === null || !tr.docChanged || tr.getMeta(OUTSIDE_TEXT)) return true;
          return acceptsLength(characters(state.doc), characters(tr.doc), maxChars);
        },
      }),
    ];
  },
});

// Heading levels and the link's behaviour; the trailing paragraph the kit would add after a
// closing list or rule would count as an edit on the first click, so it is left out.
const KIT = StarterKit.configure({
  heading: { levels: [1, 2, 3, 4, 5, 6] },
  link: { openOnClick: false },
  trailingNode: false,
});

function editorExtensions(maxChars: number | null) {
  return [KIT, MaxLength.configure({ maxChars })];
}

/**
 * Texts longer than this are read into the editor's document in a task of their own before
 * the editor is built in the next, so that opening a long section never holds the page for
 * both at once.
 */
const LONG_TEXT = 20_000;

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

// The buttons' states change with the selection and the history, not with every character:
// the count has a component of its own so that typing does not redraw the nine buttons.
const Toolbar = memo(function Toolbar({
  editor,
  minChars,
  maxChars,
}: {
  editor: Editor;
  minChars: number | null;
  maxChars: number | null;
}) {
  const state = useEditorState({
    editor,
    selector: ({ editor: e }) => ({
      active: BUTTONS.map((b) => b.active?.(e) ?? false),
      enabled: BUTTONS.map((b) => b.enabled?.(e) ?? true),
    }),
  });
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
      <CharacterCountText editor={editor} minChars={minChars} maxChars={maxChars} />
    </div>
  );
});

function CharacterCountText({ editor, minChars, maxChars }: { editor: Editor; minChars: number | null; maxChars: number | null }) {
  const count = useEditorState({ editor, selector: ({ editor: e }) => characters(e.state.doc) });
  const tone = editorCountTone(count, minChars, maxChars);
  return (
    <p className="text-xs tabular-nums" data-editor-count>
      <span className={cn("font-medium", TONE_TEXT[tone])}>{formatCount(count)} car.</span>
      {minChars !== null && <span className="text-muted-foreground"> / min {minChars}</span>}
      {maxChars !== null && <span className="text-muted-foreground"> / max {maxChars}</span>}
    </p>
  );
}

const MinimumBar = memo(function MinimumBar({ editor, minChars }: { editor: Editor; minChars: number }) {
  const count = useEditorState({ editor, selector: ({ editor: e }) => characters(e.state.doc) });
  const bar = editorMinimumBar(count, minChars)!;
  return (
    <div className="h-1 w-full overflow-hidden bg-muted" data-editor-minimum-bar data-tone={bar.tone}>
      <div className={cn("h-full rounded-full", TONE_FILL[bar.tone])} style={{ width: `${bar.percent}%` }} />
    </div>
  );
});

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
export const SectionEditor = memo(function SectionEditor(props: SectionEditorProps) {
  const [initial, setInitial] = useState<Content | null>(() => (props.content.length > LONG_TEXT ? null : props.content));
  const firstContent = useRef(props.content);

  useEffect(() => {
    if (initial !== null) return;
    const timer = window.setTimeout(() => setInitial(generateJSON(firstContent.current, editorExtensions(null))), 0);
    return () => window.clearTimeout(timer);
  }, [initial]);

  if (initial === null) return <EditorPlaceholder />;
  return <LoadedEditor {...props} initial={initial} firstContent={firstContent.current} />;
});

function LoadedEditor({
  label,
  content,
  minChars,
  maxChars,
  onChange,
  initial,
  firstContent,
}: SectionEditorProps & { initial: Content; firstContent: string }) {
  const lastGiven = useRef(firstContent);
  const onChangeRef = useRef(onChange);
  onChangeRef.current = onChange;

  const editor = useEditor(
    {
      extensions: editorExtensions(maxChars),
      content: initial,
      shouldRerenderOnTransaction: false,
      editorProps: {
        attributes: {
          // No content-visibility on the blocks: Chromium then puts Ctrl+End's caret short of the end.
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
}

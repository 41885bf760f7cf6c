import {
  closestCenter,
  DndContext,
  KeyboardSensor,
  PointerSensor,
  useSensor,
  useSensors,
  type DragEndEvent,
} from '@dnd-kit/core';
import { SortableContext, sortableKeyboardCoordinates, useSortable, verticalListSortingStrategy } from '@dnd-kit/sortable';
import { CSS } from '@dnd-kit/utilities';
import { useQueryClient } from '@tanstack/react-query';
import { Check, GripVertical, Pencil, Plus, Trash2, X } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { apiPaths, invalidatePaths, queryKeyOf, updateSection, useCreateSection, useDeleteSection, useSections, useUpdateSection } from '../api';
import {
  Badge,
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogHeader,
  DialogTitle,
  Input,
  SimpleSelect,
  toast,
} from '../components';
import type { Id, Section } from '../records';
import { moveSection, orderChanges, sendInSequence } from './section-order';
import { useProjectSettingsView } from './use-tasks-manager';
import { phaseBadgeLabel, phaseLabelsFor } from './vocabularies';

export interface SectionManagerProps {
  isOpen: boolean;
  onClose: () => void;
}

const NO_PHASE = 'none';
const EMPTY_SECTIONS: Section[] = [];

function phaseOptions(methodology: string | null | undefined, keep: string | null) {
  const options = [{ value: NO_PHASE, label: '-- Phase --' }];
  const labels = phaseLabelsFor(methodology);
  for (const [key, label] of Object.entries(labels)) options.push({ value: key, label });
  // A phase of the other methodology stays choosable on the row that already has it.
  if (keep && !(keep in labels)) options.push({ value: keep, label: phaseBadgeLabel(keep) });
  return options;
}

function fail(prefix: string, title: string) {
  return (error: unknown) => {
    console.error(prefix, error);
    toast({ title, variant: 'destructive' });
  };
}

interface EditState {
  id: Id;
  name: string;
  phase: string;
}

/** Lists, orders, renames, removes and adds the planning's sections. */
export function SectionManager({ isOpen, onClose }: SectionManagerProps) {
  const queryClient = useQueryClient();
  const sectionsQuery = useSections();
  const sections = sectionsQuery.data ?? EMPTY_SECTIONS;
  const methodology = useProjectSettingsView().settings?.methodology;

  const [newName, setNewName] = useState('');
  const [newPhase, setNewPhase] = useState(NO_PHASE);
  const [editing, setEditing] = useState<EditState | null>(null);
  const [reordering, setReordering] = useState(false);

  const create = useCreateSection({
    onSuccess: () => {
      setNewName('');
      setNewPhase(NO_PHASE);
      toast({ title: 'Section créée' });
    },
    onError: fail('Échec création section:', 'Erreur lors de la création de la section'),
  });
  const rename = useUpdateSection({
    onSuccess: () => {
      setEditing(null);
      toast({ title: 'Section modifiée' });
    },
    onError: fail('Échec modification section:', 'Erreur lors de la modification de la section'),
  });
  const remove = useDeleteSection({
    onSuccess: () => toast({ title: 'Section supprimée' }),
    onError: fail('Échec suppression section:', 'Erreur lors de la suppression de la section'),
  });

  useEffect(() => {
    if (!isOpen) setEditing(null);
  }, [isOpen]);

  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: 4 } }),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );

  async function onDragEnd(event: DragEndEvent) {
    if (!event.over) return;
    const reordered = moveSection(sections, Number(event.active.id), Number(event.over.id));
    if (!reordered) return;
    const changes = orderChanges(sections, reordered);
    queryClient.setQueryData(queryKeyOf(apiPaths.sections), reordered);
    setReordering(true);
    try {
      const result = await sendInSequence(changes, ({ id, order }) => updateSection({ id, data: { order } }));
      if (result.ok) toast({ title: 'Sections réorganisées' });
      else fail('Échec réorganisation section:', 'Erreur lors de la réorganisation')(result.error);
    } finally {
      await invalidatePaths(queryClient, [apiPaths.sections]);
      setReordering(false);
    }
  }

  function add() {
    const name = newName.trim();
    if (name === '' || create.isPending) return;
    create.mutate({ data: { name, phase: newPhase === NO_PHASE ? null : newPhase } });
  }

  function saveEdit() {
    if (!editing) return;
    const name = editing.name.trim();
    if (name === '') return;
    rename.mutate({ id: editing.id, data: { name, phase: editing.phase === NO_PHASE ? null : editing.phase } });
  }

  function confirmDelete(section: Section) {
    if (!window.confirm(`Supprimer la section "${section.name}" ? Les tâches associées ne seront plus classées.`)) return;
    remove.mutate({ id: section.id });
  }

  return (
    <Dialog open={isOpen} onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="max-w-xl">
        <DialogHeader>
          <DialogTitle>Gérer les sections</DialogTitle>
          <DialogDescription className="sr-only">Ajouter, renommer, supprimer et réordonner les sections du planning.</DialogDescription>
        </DialogHeader>

        {sections.length === 0 ? (
          <p className="py-4 text-center text-sm text-muted-foreground">Aucune section. Créez-en une ci-dessous.</p>
        ) : (
          <DndContext sensors={sensors} collisionDetection={closestCenter} onDragEnd={(event) => void onDragEnd(event)}>
            <SortableContext items={sections.map((section) => section.id)} strategy={verticalListSortingStrategy}>
              <ul className="flex flex-col gap-1.5" aria-label="Sections" data-testid="section-list">
                {sections.map((section) => (
                  <SectionRow
                    key={section.id}
                    section={section}
                    dragDisabled={editing !== null || reordering}
                    editing={editing?.id === section.id ? editing : null}
                    phaseChoices={phaseOptions(methodology, editing?.id === section.id ? editing.phase : null)}
                    saving={rename.isPending}
                    onStartEdit={() => setEditing({ id: section.id, name: section.name, phase: section.phase ?? NO_PHASE })}
                    onEditChange={setEditing}
                    onSaveEdit={saveEdit}
                    onCancelEdit={() => setEditing(null)}
                    onDelete={() => confirmDelete(section)}
                  />
                ))}
              </ul>
            </SortableContext>
          </DndContext>
        )}

        <div className="flex flex-col gap-2 border-t pt-4 sm:flex-row">
          <Input
            value={newName}
            onChange={(event) => setNewName(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === 'Enter') {
                event.preventDefault();
                add();
              }
            }}
            placeholder="Nouvelle section..."
            aria-label="Nom de la nouvelle section"
            className="sm:flex-1"
          />
          <SimpleSelect
            value={newPhase}
            onValueChange={setNewPhase}
            options={phaseOptions(methodology, null)}
            aria-label="Phase de la nouvelle section"
            className="sm:w-44"
          />
          <Button onClick={add} disabled={newName.trim() === ''} loading={create.isPending}>
            <Plus aria-hidden="true" />
            Ajouter
          </Button>
        </div>
      </DialogContent>
    </Dialog>
  );
}

interface SectionRowProps {
  section: Section;
  dragDisabled: boolean;
  editing: EditState | null;
  phaseChoices: { value: string; label: string }[];
  saving: boolean;
  onStartEdit: () => void;
  onEditChange: (next: EditState) => void;
  onSaveEdit: () => void;
  onCancelEdit: () => void;
  onDelete: () => void;
}

function SectionRow({ section, dragDisabled, editing, phaseChoices, saving, onStartEdit, onEditChange, onSaveEdit, onCancelEdit, onDelete }: SectionRowProps) {
  const { attributes, listeners, setNodeRef, setActivatorNodeRef, transform, transition, isDragging } = useSortable({
    id: section.id,
    disabled: dragDisabled,
  });
  const nameRef = useRef<HTMLInputElement | null>(null);
  const isEditing = editing !== null;
  useEffect(() => {
    if (isEditing) nameRef.current?.focus();
  }, [isEditing]);

  return (
    <li
      ref={setNodeRef}
      style={{ transform: CSS.Transform.toString(transform), transition }}
      className={`flex items-center gap-2 rounded-lg border bg-card px-2 py-1.5 ${isDragging ? 'relative z-10 opacity-80 shadow-lg' : ''}`}
      data-testid={`section-row-${section.id}`}
    >
      <button
        type="button"
        ref={setActivatorNodeRef}
        {...attributes}
        {...listeners}
        aria-label="Réorganiser la section"
        disabled={dragDisabled}
        className="cursor-grab touch-none rounded p-1 text-muted-foreground hover:bg-muted disabled:cursor-not-allowed disabled:opacity-40"
      >
        <GripVertical className="size-4" aria-hidden="true" />
      </button>

      {editing ? (
        <>
          <Input
            ref={nameRef}
            value={editing.name}
            onChange={(event) => onEditChange({ ...editing, name: event.target.value })}
            onKeyDown={(event) => {
              if (event.key === 'Enter') {
                event.preventDefault();
                onSaveEdit();
              }
            }}
            aria-label="Nom de la section"
            className="h-8 flex-1"
          />
          <SimpleSelect
            value={editing.phase}
            onValueChange={(phase) => onEditChange({ ...editing, phase })}
            options={phaseChoices}
            aria-label="Phase de la section"
            className="h-8 w-36"
          />
          <Button size="sm" onClick={onSaveEdit} loading={saving}>
            <Check aria-hidden="true" />
            OK
          </Button>
          <Button size="icon" variant="ghost" onClick={onCancelEdit} aria-label="Annuler la modification">
            <X aria-hidden="true" />
          </Button>
        </>
      ) : (
        <>
          <span className="min-w-0 flex-1 truncate text-sm font-medium">{section.name}</span>
          {section.phase && <Badge variant="secondary">{phaseBadgeLabel(section.phase)}</Badge>}
          <Button size="icon" variant="ghost" onClick={onStartEdit} aria-label={`Renommer la section ${section.name}`}>
            <Pencil aria-hidden="true" />
          </Button>
          <Button size="icon" variant="ghost" onClick={onDelete} aria-label={`Supprimer la section ${section.name}`}>
            <Trash2 className="text-destructive" aria-hidden="true" />
          </Button>
        </>
      )}
    </li>
  );
}

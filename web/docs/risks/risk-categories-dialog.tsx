// "Gérer les catégories": rename in place, add, and delete with a category that takes over the risks.

import { Check, Pencil, Plus, Trash2, X } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useCreateRiskCategory, useDeleteRiskCategory, useRenameRiskCategory } from "../../api";
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Input,
  Label,
  SimpleSelect,
  toast,
} from "../../components";
import type { Id, RiskCategory } from "../../records";

function errorToast(description: string) {
  toast({ variant: "destructive", title: "Erreur", description });
}

function CategoryLine({ category, canDelete, onDelete }: { category: RiskCategory; canDelete: boolean; onDelete: () => void }) {
  const [renaming, setRenaming] = useState(false);
  const [name, setName] = useState(category.name);
  const inputRef = useRef<HTMLInputElement | null>(null);
  const rename = useRenameRiskCategory({
    onSuccess: () => {
      toast({ title: "Catégorie renommée" });
      setRenaming(false);
    },
    onError: (error) => {
      console.error("Risk category rename failed:", error);
      errorToast("Impossible de renommer la catégorie.");
    },
  });

  useEffect(() => {
    if (renaming) inputRef.current?.focus();
  }, [renaming]);

  const send = () => {
    const trimmed = name.trim();
    if (trimmed === "" || rename.isPending) return;
    rename.mutate({ id: category.id, data: { name: trimmed } });
  };

  if (renaming) {
    return (
      <li className="flex items-center gap-2 py-1.5">
        <Input
          ref={inputRef}
          value={name}
          aria-label={`Nouveau nom de ${category.name}`}
          className="h-9"
          onChange={(event) => setName(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter") {
              event.preventDefault();
              send();
            }
          }}
        />
        <Button variant="ghost" size="icon" aria-label="Valider" onClick={send} loading={rename.isPending} disabled={name.trim() === ""}>
          {!rename.isPending && <Check className="text-emerald-600" />}
        </Button>
        <Button variant="ghost" size="icon" aria-label="Annuler" onClick={() => setRenaming(false)} disabled={rename.isPending}>
          <X />
        </Button>
      </li>
    );
  }
  return (
    <li className="flex items-center gap-2 py-1.5">
      <span className="min-w-0 flex-1 truncate text-sm">{category.name}</span>
      <Button
        variant="ghost"
        size="icon"
        aria-label={`Renommer ${category.name}`}
        onClick={() => {
          setName(category.name);
          setRenaming(true);
        }}
      >
        <Pencil />
      </Button>
      <Button variant="ghost" size="icon" aria-label={`Supprimer ${category.name}`} className="text-destructive" onClick={onDelete} disabled={!canDelete}>
        <Trash2 />
      </Button>
    </li>
  );
}

function DeleteCategoryDialog({ category, categories, onClose }: {
  category: RiskCategory | null;
  categories: readonly RiskCategory[];
  onClose: () => void;
}) {
  const others = categories.filter((other) => other.id !== category?.id);
  const [fallback, setFallback] = useState("");
  const remove = useDeleteRiskCategory({
    onSuccess: (answer) => {
      const moved = typeof answer?.risksUpdated === "number" ? answer.risksUpdated : 0;
      toast({ title: "Catégorie supprimée", description: `${moved} risque(s) réassigné(s).` });
      onClose();
    },
    onError: (error) => {
      console.error("Risk category deletion failed:", error);
      errorToast("Impossible de supprimer la catégorie.");
    },
  });

  // Each opening starts on the first other category.
  const categoryId = category?.id ?? null;
  useEffect(() => {
    setFallback(others[0]?.name ?? "");
  }, [categoryId]);

  const validFallback = others.some((other) => other.name === fallback);
  return (
    <Dialog open={category !== null} onOpenChange={(open) => !open && !remove.isPending && onClose()}>
      <DialogContent hideClose>
        <DialogHeader>
          <DialogTitle>{`Supprimer la catégorie "${category?.name ?? ""}" ?`}</DialogTitle>
          <DialogDescription>Les risques associés seront réassignés à la catégorie choisie ci-dessous.</DialogDescription>
        </DialogHeader>
        <div className="grid gap-2">
          <Label htmlFor="risk-category-fallback">Catégorie de remplacement</Label>
          <SimpleSelect
            id="risk-category-fallback"
            aria-label="Catégorie de remplacement"
            value={fallback || undefined}
            onValueChange={setFallback}
            options={others.map((other) => ({ value: other.name, label: other.name }))}
          />
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={onClose} disabled={remove.isPending}>
            Annuler
          </Button>
          <Button
            variant="destructive"
            disabled={!validFallback}
            loading={remove.isPending}
            onClick={() => category && remove.mutate({ id: category.id, data: { fallbackCategory: fallback } })}
          >
            Supprimer
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}

export interface RiskCategoriesDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  categories: readonly RiskCategory[];
}

export function RiskCategoriesDialog({ open, onOpenChange, categories }: RiskCategoriesDialogProps) {
  const [newName, setNewName] = useState("");
  const [deleting, setDeleting] = useState<Id | null>(null);
  const create = useCreateRiskCategory({
    onSuccess: () => {
      toast({ title: "Catégorie créée" });
      setNewName("");
    },
    onError: (error) => {
      console.error("Risk category creation failed:", error);
      errorToast("Impossible de créer la catégorie. Le nom existe peut-être déjà.");
    },
  });

  const add = () => {
    const trimmed = newName.trim();
    if (trimmed === "" || create.isPending) return;
    create.mutate({ data: { name: trimmed } });
  };

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>Gérer les catégories</DialogTitle>
          <DialogDescription className="sr-only">Renommez, ajoutez ou supprimez les catégories de risques.</DialogDescription>
        </DialogHeader>
        {categories.length === 0 ? (
          <p className="text-sm text-muted-foreground">Aucune catégorie.</p>
        ) : (
          <ul className="max-h-80 divide-y overflow-y-auto" aria-label="Catégories">
            {categories.map((category) => (
              <CategoryLine
                key={category.id}
                category={category}
                canDelete={categories.length > 1}
                onDelete={() => setDeleting(category.id)}
              />
            ))}
          </ul>
        )}
        <div className="flex items-center gap-2 border-t pt-4">
          <Input
            value={newName}
            placeholder="Nouvelle catégorie..."
            aria-label="Nouvelle catégorie"
            className="h-9"
            onChange={(event) => setNewName(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Enter") {
                event.preventDefault();
                add();
              }
            }}
          />
          <Button onClick={add} disabled={newName.trim() === ""} loading={create.isPending}>
            {!create.isPending && <Plus aria-hidden="true" />}
            Ajouter
          </Button>
        </div>
        <DeleteCategoryDialog
          category={categories.find((category) => category.id === deleting) ?? null}
          categories={categories}
          onClose={() => setDeleting(null)}
        />
      </DialogContent>
    </Dialog>
  );
}

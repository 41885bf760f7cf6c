// "Documents du projet": creation form and the list of the project's documents.

import { ExternalLink, FileText, Plus, Trash2 } from "lucide-react";
import { useId, useState } from "react";
import { useNavigate } from "react-router";
import { useCreateDocument, useDeleteDocument } from "../../api";
import {
  Badge,
  Button,
  Card,
  CardContent,
  CardDescription,
  CardHeader,
  CardTitle,
  Input,
  SimpleSelect,
  Spinner,
  toast,
} from "../../components";
import {
  DOCUMENT_STATUS_LABELS,
  DOCUMENT_TYPE_LABELS,
  DOCUMENT_TYPE_OPTIONS,
  labelOf,
  type Document,
  type DocumentType,
} from "../../records";
import { deleteDocumentQuestion, documentHref, documentStatusBadge, shortDateText } from "./deliverable-rules";

// The cahier des charges has its own page: it is not created from here.
const OFFERED_TYPES = DOCUMENT_TYPE_OPTIONS.filter((option) => option.value !== "cdc");
const DEFAULT_TYPE: DocumentType = "rapport";

function CreateForm({ onClose }: { onClose: () => void }) {
  const titleId = useId();
  const typeId = useId();
  const [title, setTitle] = useState("");
  const [type, setType] = useState<DocumentType>(DEFAULT_TYPE);
  const create = useCreateDocument({
    onSuccess: () => {
      toast({ title: "Document créé", description: "Le document a été créé avec ses sections." });
      onClose();
    },
    onError: (error) => {
      console.error("Échec création document:", error);
      toast({ variant: "destructive", title: "Erreur", description: "Impossible de créer le document." });
    },
  });
  const blank = title.trim() === "";

  return (
    <form
      className="grid gap-3 rounded-lg border bg-muted/40 p-4"
      aria-label="Nouveau document"
      onSubmit={(event) => {
        event.preventDefault();
        if (blank || create.isPending) return;
        // The title travels as typed.
        create.mutate({ data: { title, type } });
      }}
    >
      <div className="grid gap-3 sm:grid-cols-[1fr_14rem]">
        <div className="grid gap-1.5">
          <label htmlFor={titleId} className="text-sm font-medium">
            Titre
          </label>
          <Input id={titleId} autoFocus placeholder="Dossier de projet TPI" value={title} onChange={(e) => setTitle(e.target.value)} />
        </div>
        <div className="grid gap-1.5">
          <label htmlFor={typeId} className="text-sm font-medium">
            Type
          </label>
          <SimpleSelect id={typeId} value={type} options={OFFERED_TYPES} onValueChange={(value) => setType(value as DocumentType)} />
        </div>
      </div>
      {type === "rapport" && (
        <p className="text-xs text-muted-foreground">
          Un document de type "Rapport" sera créé avec les sections prédéfinies du canevas TPI (Annexe 3).
        </p>
      )}
      <div className="flex gap-2">
        <Button type="submit" disabled={blank} loading={create.isPending}>
          Créer
        </Button>
        <Button variant="outline" onClick={onClose}>
          Annuler
        </Button>
      </div>
    </form>
  );
}

function DocumentRow({ document, deleting, onDelete }: { document: Document; deleting: boolean; onDelete: () => void }) {
  const navigate = useNavigate();
  const open = () => void navigate(documentHref(document.id));
  return (
    <li className="flex flex-wrap items-center gap-3 rounded-lg border p-3">
      <FileText className="size-5 shrink-0 text-primary" aria-hidden="true" />
      <div className="grid min-w-0 flex-1 gap-1">
        <button type="button" className="w-fit text-left font-medium hover:underline" onClick={open}>
          {document.title}
        </button>
        <div className="flex flex-wrap items-center gap-2 text-xs text-muted-foreground">
          <Badge variant="secondary">{labelOf(DOCUMENT_TYPE_LABELS, document.type)}</Badge>
          <Badge variant={documentStatusBadge(document.status)}>{labelOf(DOCUMENT_STATUS_LABELS, document.status)}</Badge>
          <span>Modifié le {shortDateText(document.updatedAt)}</span>
        </div>
      </div>
      <div className="flex gap-2">
        <Button variant="outline" size="sm" onClick={open}>
          <ExternalLink aria-hidden="true" />
          Ouvrir
        </Button>
        <Button
          variant="ghost"
          size="icon"
          className="text-destructive"
          aria-label={`Supprimer ${document.title}`}
          disabled={deleting}
          onClick={onDelete}
        >
          <Trash2 aria-hidden="true" />
        </Button>
      </div>
    </li>
  );
}

export function DocumentsCard({ documents, loading }: { documents: readonly Document[]; loading: boolean }) {
  const [formOpen, setFormOpen] = useState(false);
  const remove = useDeleteDocument({
    onSuccess: () => toast({ title: "Document supprimé" }),
    onError: (error) => {
      console.error("Échec suppression document:", error);
      toast({ variant: "destructive", title: "Erreur", description: "Impossible de supprimer le document." });
    },
  });

  function confirmDelete(document: Document) {
    if (!window.confirm(deleteDocumentQuestion(document.title))) return;
    remove.mutate({ id: document.id });
  }

  return (
    <Card>
      <CardHeader className="flex-row flex-wrap items-start justify-between gap-3">
        <div className="grid gap-1.5">
          <CardTitle>Documents du projet</CardTitle>
          <CardDescription>Gérez vos documents TPI (dossier de projet, annexes, etc.).</CardDescription>
        </div>
        <Button onClick={() => setFormOpen(true)}>
          <Plus aria-hidden="true" />
          Créer un document
        </Button>
      </CardHeader>
      <CardContent className="grid gap-4">
        {/* Mounted afresh at each opening: an empty title and the report type. */}
        {formOpen && <CreateForm onClose={() => setFormOpen(false)} />}
        {loading ? (
          <div className="flex justify-center py-6" role="status" aria-label="Chargement des documents">
            <Spinner />
          </div>
        ) : documents.length === 0 ? (
          <p className="rounded-lg border border-dashed p-6 text-center text-sm text-muted-foreground">
            Aucun document créé. Cliquez sur "Créer un document" pour commencer.
          </p>
        ) : (
          <ul className="grid gap-2" aria-label="Documents">
            {documents.map((document) => (
              <DocumentRow
                key={document.id}
                document={document}
                deleting={remove.isPending && remove.variables?.id === document.id}
                onDelete={() => confirmDelete(document)}
              />
            ))}
          </ul>
        )}
      </CardContent>
    </Card>
  );
}

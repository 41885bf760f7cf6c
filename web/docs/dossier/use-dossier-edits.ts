// The dossier's unsaved edits and the writes that settle them: saving every pending section,
// making a version (after saving), and setting the document's status.

import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useRef, useState } from "react";
import {
  apiPaths,
  invalidatePaths,
  useCreateDocumentVersion,
  useUpdateDocument,
  useUpdateDocumentSection,
} from "../../api";
import { toast } from "../../components";
import type { DocumentStatus, Id } from "../../records";

function noDocument() {
  toast({ variant: "destructive", title: "Erreur", description: "Aucun document sélectionné." });
}

export interface DossierEdits {
  /** Section id → the HTML the editor last gave, for every section changed since its last save. */
  pending: ReadonlyMap<Id, string>;
  setEdit: (sectionId: Id, html: string) => void;
  saving: boolean;
  creatingVersion: boolean;
  saveAll: () => Promise<boolean>;
  createVersion: () => Promise<void>;
  changeStatus: (status: DocumentStatus) => void;
}

export function useDossierEdits(documentId: Id | null): DossierEdits {
  const client = useQueryClient();
  const [pending, setPending] = useState<ReadonlyMap<Id, string>>(() => new Map());
  const pendingNow = useRef(pending);
  pendingNow.current = pending;
  const [saving, setSaving] = useState(false);
  const [creatingVersion, setCreatingVersion] = useState(false);

  const saveSection = useUpdateDocumentSection({ skipInvalidation: true });
  const makeVersion = useCreateDocumentVersion();
  const updateDocument = useUpdateDocument();

  const setEdit = useCallback((sectionId: Id, html: string) => {
    setPending((previous) => {
      if (previous.get(sectionId) === html) return previous;
      const next = new Map(previous);
      next.set(sectionId, html);
      pendingNow.current = next;
      return next;
    });
  }, []);

  const { mutateAsync: putSection } = saveSection;
  const saveAll = useCallback(async (): Promise<boolean> => {
    if (documentId === null) {
      noDocument();
      return false;
    }
    const batch = [...pendingNow.current];
    setSaving(true);
    try {
      const results = await Promise.allSettled(
        batch.map(([sectionId, content]) => putSection({ id: documentId, sectionId, data: { content } })),
      );
      const failure = results.find((r): r is PromiseRejectedResult => r.status === "rejected");
      // Read the stored texts before the edits are let go, so an editor never shows the old text in between.
      await invalidatePaths(client, [apiPaths.document(documentId), apiPaths.documents]);
      if (failure) {
        // Every edit stays pending, those that did reach the service included: nothing is lost.
        console.error("Échec sauvegarde sections:", failure.reason);
        toast({ variant: "destructive", title: "Erreur", description: "Impossible d'enregistrer les sections." });
        return false;
      }
      setPending((current) => {
        const next = new Map(current);
        // A section typed into during the save keeps its newer text pending.
        for (const [sectionId, content] of batch) if (next.get(sectionId) === content) next.delete(sectionId);
        pendingNow.current = next;
        return next;
      });
      toast({ title: "Sauvegarde", description: "Toutes les sections ont été enregistrées." });
      return true;
    } finally {
      setSaving(false);
    }
  }, [client, documentId, putSection]);

  const { mutateAsync: postVersion } = makeVersion;
  const createVersion = useCallback(async () => {
    if (documentId === null) {
      noDocument();
      return;
    }
    setCreatingVersion(true);
    try {
      if (pendingNow.current.size > 0 && !(await saveAll())) return;
      const version = await postVersion({ id: documentId });
      toast({ title: "Version créée", description: `Version ${version.versionNumber} sauvegardée.` });
    } catch (error) {
      console.error("Échec création version:", error);
      toast({ variant: "destructive", title: "Erreur", description: "Impossible de créer la version." });
    } finally {
      setCreatingVersion(false);
    }
  }, [documentId, postVersion, saveAll]);

  const { mutate: putDocument } = updateDocument;
  const changeStatus = useCallback(
    (status: DocumentStatus) => {
      if (documentId === null) return;
      putDocument(
        { id: documentId, data: { status } },
        {
          onSuccess: () => {
            void invalidatePaths(client, [apiPaths.documents]);
            toast({ title: "Statut mis à jour" });
          },
          onError: (error) => {
            console.error("Échec mise à jour statut:", error);
            toast({ variant: "destructive", title: "Erreur", description: "Impossible de mettre à jour le statut." });
          },
        },
      );
    },
    [client, documentId, putDocument],
  );

  return { pending, setEdit, saving, creatingVersion, saveAll, createVersion, changeStatus };
}

import { TriangleAlert } from "lucide-react";
import { useState } from "react";
import { ApiError, deleteAccount } from "../../api";
import { isDesktop } from "../../app/desktop";
import { authClient } from "../../app/session";
import {
  Button,
  Card,
  CardContent,
  CardDescription,
  CardHeader,
  CardTitle,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Input,
  toast,
} from "../../components";

export const DELETE_CONFIRMATION_WORD = "SUPPRIMER";

/** Where the page goes once the account is gone: overridable so tests can watch it. */
export const leavePage = {
  toLogin: () => window.location.replace("/login"),
  reload: () => window.location.reload(),
};

async function signOutQuietly(): Promise<void> {
  try {
    await authClient.signOut();
  } catch {
    // The account is gone or the session ended: nothing is left to sign out of.
  }
}

/**
 * Deletes the account and leaves the page. Inside the desktop shell the page is reloaded
 * without signing out: the service opens a fresh local account and the gates take it from there.
 */
export async function deleteAccountAndLeave(beforeLeaving: () => void): Promise<"left" | "failed"> {
  try {
    await deleteAccount();
  } catch (error) {
    if (error instanceof ApiError && error.status === 401) {
      beforeLeaving();
      await signOutQuietly();
      leavePage.toLogin();
      return "left";
    }
    console.error("Échec suppression compte:", error);
    toast({ variant: "destructive", title: "Erreur", description: "Impossible de supprimer le compte. Veuillez réessayer." });
    return "failed";
  }
  beforeLeaving();
  if (isDesktop()) {
    leavePage.reload();
  } else {
    await signOutQuietly();
    leavePage.toLogin();
  }
  return "left";
}

export function DangerZone({ onLeaving }: { onLeaving: () => void }) {
  const [open, setOpen] = useState(false);
  const [typed, setTyped] = useState("");
  const [deleting, setDeleting] = useState(false);

  const close = () => {
    setOpen(false);
    setTyped("");
  };

  const confirm = async () => {
    setDeleting(true);
    const outcome = await deleteAccountAndLeave(onLeaving);
    // On success the page is being replaced: keep the dialog busy until it goes.
    if (outcome === "failed") setDeleting(false);
  };

  return (
    <Card className="border-2 border-destructive/60" role="region" aria-labelledby="settings-danger-title">
      <CardHeader>
        <CardTitle id="settings-danger-title" className="flex items-center gap-2 text-base text-destructive">
          <TriangleAlert className="size-5" aria-hidden="true" />
          Zone de danger
        </CardTitle>
        <CardDescription>
          La suppression de votre compte est irréversible. Toutes vos données (tâches, journal, documents, paramètres)
          seront définitivement effacées.
        </CardDescription>
      </CardHeader>
      <CardContent>
        <Button variant="destructive" onClick={() => setOpen(true)}>
          Supprimer mon compte
        </Button>
      </CardContent>

      <Dialog open={open} onOpenChange={(next) => !deleting && (next ? setOpen(true) : close())}>
        <DialogContent hideClose>
          <DialogHeader>
            <DialogTitle>Supprimer définitivement votre compte ?</DialogTitle>
            <DialogDescription>Cette action est irréversible. Toutes vos données seront supprimées :</DialogDescription>
          </DialogHeader>
          <p className="text-sm font-medium text-destructive">
            Tâches, journal de bord, documents, paramètres, critères d'évaluation, risques, jalons...
          </p>
          <div className="grid gap-2">
            <p className="text-sm">
              Tapez <code className="rounded bg-muted px-1 font-mono font-semibold">{DELETE_CONFIRMATION_WORD}</code> pour
              confirmer :
            </p>
            <Input
              id="delete-account-confirmation"
              aria-label="Tapez SUPPRIMER pour confirmer"
              placeholder={DELETE_CONFIRMATION_WORD}
              autoComplete="off"
              autoCorrect="off"
              autoCapitalize="off"
              spellCheck={false}
              value={typed}
              onChange={(event) => setTyped(event.target.value)}
              disabled={deleting}
            />
          </div>
          <DialogFooter>
            <Button variant="outline" onClick={close} disabled={deleting}>
              Annuler
            </Button>
            <Button
              variant="destructive"
              loading={deleting}
              disabled={typed !== DELETE_CONFIRMATION_WORD}
              onClick={() => void confirm()}
            >
              Supprimer définitivement
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </Card>
  );
}

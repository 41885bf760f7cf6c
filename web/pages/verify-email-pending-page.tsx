import { useState } from "react";
import { Button } from "../components/button";
import { authClient } from "../app/session";
import { AccountShell, ErrorBox, InfoBox, TextLink } from "./account/account-shell";
import { resendErrorText } from "./account/messages";
import { readPendingEmail } from "./account/pending-email";
import { useCooldown } from "./account/use-cooldown";

const RESEND_COOLDOWN_SECONDS = 60;

export default function VerifyEmailPendingPage() {
  const [email] = useState(readPendingEmail);
  const [error, setError] = useState<string | null>(null);
  const [sent, setSent] = useState(false);
  const [pending, setPending] = useState(false);
  const cooldown = useCooldown();

  async function resend() {
    setSent(false);
    setError(null);
    if (email === "") {
      setError("Aucune adresse email. Retourne à la connexion.");
      return;
    }
    setPending(true);
    try {
      const result = await authClient.sendVerificationEmail({ email, callbackURL: "/dashboard" });
      if (result.error) {
        setError(resendErrorText(result.error));
      } else {
        setSent(true);
        cooldown.start(RESEND_COOLDOWN_SECONDS);
      }
    } catch {
      setError("Impossible de renvoyer l'email.");
    } finally {
      setPending(false);
    }
  }

  const coolingDown = cooldown.remaining > 0;

  return (
    <AccountShell
      heading="Vérifie ton email"
      footer={
        <p>
          Mauvaise adresse ? <TextLink to="/register">Recrée un compte</TextLink> ou{" "}
          <TextLink to="/login">reviens à la connexion</TextLink>.
        </p>
      }
    >
      <div className="grid gap-4 text-sm">
        <p>
          Un lien de confirmation a été envoyé à
          {email ? (
            <>
              {" "}
              <strong className="break-all">{email}</strong>.
            </>
          ) : (
            " ton adresse."
          )}{" "}
          Clique dessus pour activer ton compte.
        </p>
        <div className="grid gap-3 rounded-lg border bg-muted/50 p-4">
          <p className="text-muted-foreground">
            Pense à vérifier ton dossier spam — l'email arrive parfois là. Tu peux renvoyer un nouveau lien si tu ne
            l'as pas reçu dans la minute.
          </p>
          <Button
            variant="outline"
            className="w-full"
            disabled={email === "" || coolingDown}
            loading={pending}
            onClick={() => void resend()}
          >
            {coolingDown ? `Renvoyer dans ${cooldown.remaining}s` : "Renvoyer l'email de vérification"}
          </Button>
        </div>
        {sent && <InfoBox>Un nouvel email vient d'être envoyé.</InfoBox>}
        <ErrorBox message={error} className="" />
      </div>
    </AccountShell>
  );
}

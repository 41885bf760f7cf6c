import { useState } from "react";
import { useForm } from "react-hook-form";
import { zodResolver } from "@hookform/resolvers/zod";
import { Button } from "../components/button";
import { Input } from "../components/input";
import { authClient } from "../app/session";
import { AccountShell, ErrorBox, InfoBox, TextLink } from "./account/account-shell";
import { describedBy, FormField } from "./account/form-field";
import { messageOr } from "./account/messages";
import { forgotPasswordSchema, type ForgotPasswordValues } from "./account/schemas";

const FALLBACK = "Erreur lors de l'envoi";

export default function ForgotPasswordPage() {
  const [error, setError] = useState<string | null>(null);
  const [sent, setSent] = useState(false);
  const {
    register,
    handleSubmit,
    reset,
    setFocus,
    formState: { errors, isSubmitting },
  } = useForm<ForgotPasswordValues>({ resolver: zodResolver(forgotPasswordSchema), defaultValues: { email: "" } });

  const onSubmit = handleSubmit(async ({ email }) => {
    setError(null);
    try {
      const result = await authClient.requestPasswordReset({ email, redirectTo: "/reset-password" });
      if (result.error) {
        setError(messageOr(result.error, FALLBACK));
        return;
      }
      // The same notice whether or not an account exists, so the page reveals no address.
      setSent(true);
    } catch {
      setError(FALLBACK);
    }
  });

  function askAgain() {
    reset({ email: "" });
    setSent(false);
    setTimeout(() => setFocus("email"), 0);
  }

  return (
    <AccountShell
      heading="Mot de passe oublié"
      subtitle="Entre ton email — on t'envoie un lien pour choisir un nouveau mot de passe."
      footer={<TextLink to="/login">Retour à la connexion</TextLink>}
    >
      {sent ? (
        <div className="grid gap-4">
          <InfoBox>
            Si un compte existe avec cet email, un lien de réinitialisation vient d'y être envoyé. Vérifie ta boîte
            (et les spams).
          </InfoBox>
          <Button variant="outline" className="w-full" onClick={askAgain}>
            Renvoyer à une autre adresse
          </Button>
        </div>
      ) : (
        <>
          <ErrorBox message={error} />
          <form noValidate onSubmit={onSubmit} className="grid gap-4">
            <FormField id="forgot-email" label="Email" error={errors.email?.message}>
              <Input
                {...describedBy("forgot-email", errors.email?.message)}
                type="email"
                autoComplete="email"
                placeholder="prenom.nom@exemple.ch"
                {...register("email")}
              />
            </FormField>
            <Button type="submit" className="w-full" loading={isSubmitting}>
              Envoyer le lien
            </Button>
          </form>
        </>
      )}
    </AccountShell>
  );
}

import { useEffect, useState } from "react";
import { useForm } from "react-hook-form";
import { zodResolver } from "@hookform/resolvers/zod";
import { useLocation, useNavigate } from "react-router";
import { Button } from "../components/button";
import { Input } from "../components/input";
import { authClient } from "../app/session";
import { AccountShell, ErrorBox, InfoBox, TextLink } from "./account/account-shell";
import { describedBy, FormField } from "./account/form-field";
import { messageOr } from "./account/messages";
import { readResetToken, searchWithoutToken } from "./account/reset-token";
import { resetPasswordSchema, type ResetPasswordValues } from "./account/schemas";

const MISSING_TOKEN = "Lien invalide ou expiré.";
const REDIRECT_DELAY_MS = 2500;

export default function ResetPasswordPage() {
  const navigate = useNavigate();
  const location = useLocation();
  // Read once: the address loses its token right after, and later renders must keep it.
  const [token] = useState(() => readResetToken(location.search));
  const [error, setError] = useState<string | null>(token ? null : MISSING_TOKEN);
  const [done, setDone] = useState(false);
  const {
    register,
    handleSubmit,
    formState: { errors, isSubmitting },
  } = useForm<ResetPasswordValues>({ resolver: zodResolver(resetPasswordSchema), defaultValues: { password: "", confirm: "" } });

  // The token opens the account: keep it out of the history, the address bar and screenshots.
  const { pathname, search, hash } = location;
  useEffect(() => {
    if (new URLSearchParams(search).has("token")) {
      navigate({ pathname, search: searchWithoutToken(search), hash }, { replace: true });
    }
  }, [pathname, search, hash, navigate]);

  useEffect(() => {
    if (!done) return;
    const timer = window.setTimeout(() => navigate("/login", { replace: true }), REDIRECT_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [done, navigate]);

  const onSubmit = handleSubmit(async ({ password }) => {
    if (!token) return;
    setError(null);
    try {
      const result = await authClient.resetPassword({ newPassword: password, token });
      if (result.error) {
        setError(messageOr(result.error, "Lien expiré ou invalide."));
        return;
      }
      setDone(true);
    } catch {
      setError("Impossible de réinitialiser le mot de passe.");
    }
  });

  return (
    <AccountShell
      heading="Nouveau mot de passe"
      subtitle="Choisis un nouveau mot de passe pour ton compte."
      footer={<TextLink to="/login">Retour à la connexion</TextLink>}
    >
      {done ? (
        <InfoBox>Mot de passe mis à jour. Redirection vers la connexion…</InfoBox>
      ) : (
        <>
          <ErrorBox message={error} />
          <form noValidate onSubmit={onSubmit} className="grid gap-4">
            <FormField id="reset-password" label="Nouveau mot de passe" error={errors.password?.message}>
              <Input
                {...describedBy("reset-password", errors.password?.message)}
                type="password"
                autoComplete="new-password"
                placeholder="Au moins 8 caractères"
                {...register("password")}
              />
            </FormField>
            <FormField id="reset-confirm" label="Confirmer le mot de passe" error={errors.confirm?.message}>
              <Input
                {...describedBy("reset-confirm", errors.confirm?.message)}
                type="password"
                autoComplete="new-password"
                placeholder="Retape le nouveau mot de passe"
                {...register("confirm")}
              />
            </FormField>
            <Button type="submit" className="w-full" disabled={!token} loading={isSubmitting}>
              Mettre à jour
            </Button>
          </form>
        </>
      )}
    </AccountShell>
  );
}

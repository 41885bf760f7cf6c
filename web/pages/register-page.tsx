import { useState } from "react";
import { useForm } from "react-hook-form";
import { zodResolver } from "@hookform/resolvers/zod";
import { useNavigate } from "react-router";
import { Button } from "../components/button";
import { Input } from "../components/input";
import { authClient } from "../app/session";
import { AccountShell, ErrorBox, TextLink } from "./account/account-shell";
import { describedBy, FormField } from "./account/form-field";
import { GoogleButton, OrDivider } from "./account/google-button";
import { messageOr } from "./account/messages";
import { storePendingEmail } from "./account/pending-email";
import { registerSchema, type RegisterInput, type RegisterValues } from "./account/schemas";
import { TermsConsent } from "./account/terms-consent";
import { useGoogleSignIn } from "./account/use-google-sign-in";

const FALLBACK = "Erreur lors de l'inscription";

export default function RegisterPage() {
  const navigate = useNavigate();
  const [error, setError] = useState<string | null>(null);
  const google = useGoogleSignIn("/setup", "Erreur lors de la connexion avec Google", setError);
  const {
    register,
    handleSubmit,
    watch,
    formState: { errors, isSubmitting },
  } = useForm<RegisterInput, unknown, RegisterValues>({
    resolver: zodResolver(registerSchema),
    defaultValues: { name: "", email: "", password: "", confirmPassword: "", acceptTerms: false },
  });
  const termsAccepted = watch("acceptTerms");

  const onSubmit = handleSubmit(async ({ name, email, password }) => {
    setError(null);
    try {
      const result = await authClient.signUp.email({ name, email, password });
      if (result.error) {
        setError(messageOr(result.error, FALLBACK));
        return;
      }
      storePendingEmail(email);
      navigate("/verify-email-pending");
    } catch {
      setError(FALLBACK);
    }
  });

  return (
    <AccountShell
      heading="Inscription"
      subtitle="Créez votre compte pour commencer"
      footer={
        <p>
          Déjà un compte ? <TextLink to="/login">Se connecter</TextLink>
        </p>
      }
    >
      <ErrorBox message={error} />
      <form noValidate onSubmit={onSubmit} className="grid gap-4">
        <TermsConsent id="register-terms" error={errors.acceptTerms?.message} {...register("acceptTerms")} />
        <GoogleButton
          label="S'inscrire avec Google"
          disabled={!termsAccepted || isSubmitting}
          loading={google.pending}
          onClick={() => void google.start()}
        />
        <OrDivider className="my-1" />
        <FormField id="register-name" label="Nom complet" error={errors.name?.message}>
          <Input
            {...describedBy("register-name", errors.name?.message)}
            autoComplete="name"
            placeholder="Jean Dupont"
            {...register("name")}
          />
        </FormField>
        <FormField id="register-email" label="Email" error={errors.email?.message}>
          <Input
            {...describedBy("register-email", errors.email?.message)}
            type="email"
            autoComplete="email"
            placeholder="prenom.nom@exemple.ch"
            {...register("email")}
          />
        </FormField>
        <FormField id="register-password" label="Mot de passe" error={errors.password?.message}>
          <Input
            {...describedBy("register-password", errors.password?.message)}
            type="password"
            autoComplete="new-password"
            placeholder="Minimum 8 caractères"
            {...register("password")}
          />
        </FormField>
        <FormField
          id="register-confirm-password"
          label="Confirmer le mot de passe"
          error={errors.confirmPassword?.message}
        >
          <Input
            {...describedBy("register-confirm-password", errors.confirmPassword?.message)}
            type="password"
            autoComplete="new-password"
            placeholder="Retapez votre mot de passe"
            {...register("confirmPassword")}
          />
        </FormField>
        <Button type="submit" className="w-full" disabled={!termsAccepted} loading={isSubmitting}>
          Créer mon compte
        </Button>
      </form>
    </AccountShell>
  );
}

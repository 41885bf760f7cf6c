import { useEffect, useState } from "react";
import { useForm } from "react-hook-form";
import { zodResolver } from "@hookform/resolvers/zod";
import { useLocation, useNavigate } from "react-router";
import { Button } from "../components/button";
import { Input } from "../components/input";
import { authClient } from "../app/session";
import { AccountShell, ErrorBox, LegalLinks, TextLink } from "./account/account-shell";
import { describedBy, FormField } from "./account/form-field";
import { GoogleButton, OrDivider } from "./account/google-button";
import { messageOr } from "./account/messages";
import { storePendingEmail } from "./account/pending-email";
import { loginSchema, type LoginValues } from "./account/schemas";
import { TermsConsent } from "./account/terms-consent";
import { useGoogleSignIn } from "./account/use-google-sign-in";

const FALLBACK = "Erreur de connexion";

// The service sends an expired or already used confirmation link here with this marker.
const LINK_ERROR_PARAM = "error";
const LINK_ERROR_MESSAGE = "Ce lien de confirmation est invalide ou a expiré. Connectez-vous pour en recevoir un nouveau.";

function linkError(search: string): string | null {
  return new URLSearchParams(search).get(LINK_ERROR_PARAM) === "lien-invalide" ? LINK_ERROR_MESSAGE : null;
}

export default function LoginPage() {
  const navigate = useNavigate();
  const location = useLocation();
  const [error, setError] = useState<string | null>(() => linkError(location.search));
  const [termsAccepted, setTermsAccepted] = useState(false);
  const google = useGoogleSignIn("/dashboard", "Erreur lors de la connexion Google", setError);
  const {
    register,
    handleSubmit,
    formState: { errors, isSubmitting },
  } = useForm<LoginValues>({ resolver: zodResolver(loginSchema), defaultValues: { email: "", password: "" } });

  // Said once; a reload should not repeat it.
  const { pathname, search } = location;
  useEffect(() => {
    const params = new URLSearchParams(search);
    if (!params.has(LINK_ERROR_PARAM)) return;
    params.delete(LINK_ERROR_PARAM);
    const rest = params.toString();
    navigate({ pathname, search: rest ? `?${rest}` : "" }, { replace: true });
  }, [pathname, search, navigate]);

  const onSubmit = handleSubmit(async ({ email, password }) => {
    setError(null);
    try {
      const result = await authClient.signIn.email({ email, password });
      if (!result.error) {
        navigate("/dashboard", { replace: true });
      } else if (result.error.code === "EMAIL_NOT_VERIFIED") {
        // Not a failure for the user: the address only waits for its confirmation.
        storePendingEmail(email);
        navigate("/verify-email-pending");
      } else {
        setError(messageOr(result.error, FALLBACK));
      }
    } catch {
      setError(FALLBACK);
    }
  });

  return (
    <AccountShell
      heading="Connexion"
      subtitle="Connectez-vous à votre compte"
      footer={
        <>
          <p>
            Pas encore de compte ? <TextLink to="/register">S'inscrire</TextLink>
          </p>
          <LegalLinks />
        </>
      }
    >
      <ErrorBox message={error} />
      <div className="grid gap-3">
        <TermsConsent
          id="login-terms"
          checked={termsAccepted}
          onChange={(event) => setTermsAccepted(event.target.checked)}
        />
        <GoogleButton
          label="Continuer avec Google"
          disabled={!termsAccepted || isSubmitting}
          loading={google.pending}
          onClick={() => void google.start()}
        />
      </div>
      <OrDivider />
      <form noValidate onSubmit={onSubmit} className="grid gap-4">
        <FormField id="login-email" label="Email" error={errors.email?.message}>
          <Input
            {...describedBy("login-email", errors.email?.message)}
            type="email"
            autoComplete="email"
            placeholder="prenom.nom@exemple.ch"
            {...register("email")}
          />
        </FormField>
        <FormField
          id="login-password"
          label="Mot de passe"
          error={errors.password?.message}
          aside={
            <TextLink to="/forgot-password">
              <span className="text-xs">Mot de passe oublié ?</span>
            </TextLink>
          }
        >
          <Input
            {...describedBy("login-password", errors.password?.message)}
            type="password"
            autoComplete="current-password"
            placeholder="Votre mot de passe"
            {...register("password")}
          />
        </FormField>
        <Button type="submit" className="w-full" loading={isSubmitting}>
          Se connecter
        </Button>
      </form>
    </AccountShell>
  );
}

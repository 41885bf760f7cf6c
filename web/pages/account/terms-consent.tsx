import type { InputHTMLAttributes, Ref } from "react";
import { FieldError } from "../../components/input";
import { TextLink } from "./account-shell";

interface TermsConsentProps extends Omit<InputHTMLAttributes<HTMLInputElement>, "type"> {
  id: string;
  error?: string | undefined;
  ref?: Ref<HTMLInputElement>;
}

/** "J'accepte les Conditions d'utilisation et la Politique de confidentialité", both links in a new tab. */
export function TermsConsent({ id, error, ...input }: TermsConsentProps) {
  return (
    <div className="grid gap-1.5">
      <div className="flex items-start gap-2.5">
        <input
          id={id}
          type="checkbox"
          aria-invalid={error ? true : undefined}
          aria-describedby={error ? `${id}-error` : undefined}
          className="mt-0.5 size-4 shrink-0 rounded border-input accent-[hsl(var(--primary))] focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
          {...input}
        />
        <label htmlFor={id} className="text-sm leading-snug text-muted-foreground">
          J'accepte les{" "}
          <TextLink to="/terms" newTab>
            Conditions d'utilisation
          </TextLink>{" "}
          et la{" "}
          <TextLink to="/privacy" newTab>
            Politique de confidentialité
          </TextLink>
        </label>
      </div>
      <FieldError id={`${id}-error`} message={error} />
    </div>
  );
}

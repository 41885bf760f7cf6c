import { z } from "zod";

// Form rules of the account pages. Addresses and names are trimmed before they are checked and
// sent; passwords are taken exactly as typed.

const email = z.string().trim().pipe(z.email({ error: "Email invalide" }));

export const loginSchema = z.object({
  email,
  password: z.string().min(1, { error: "Mot de passe requis" }),
});
export type LoginValues = z.infer<typeof loginSchema>;

export const registerSchema = z
  .object({
    name: z.string().trim().min(2, { error: "Nom requis (min. 2 caractères)" }),
    email,
    password: z.string().min(8, { error: "Minimum 8 caractères" }),
    confirmPassword: z.string(),
    acceptTerms: z.boolean().refine((checked) => checked, { error: "Vous devez accepter les conditions" }),
  })
  .refine((values) => values.confirmPassword === values.password, {
    error: "Les mots de passe ne correspondent pas",
    path: ["confirmPassword"],
  });
export type RegisterInput = z.input<typeof registerSchema>;
export type RegisterValues = z.output<typeof registerSchema>;

export const forgotPasswordSchema = z.object({ email });
export type ForgotPasswordValues = z.infer<typeof forgotPasswordSchema>;

export const resetPasswordSchema = z
  .object({
    password: z.string().min(8, { error: "Au moins 8 caractères" }),
    confirm: z.string().min(1, { error: "Confirmation requise" }),
  })
  .refine((values) => values.confirm === "" || values.confirm === values.password, {
    error: "Les mots de passe ne correspondent pas",
    path: ["confirm"],
  });
export type ResetPasswordValues = z.infer<typeof resetPasswordSchema>;

// The feedback page: a bug report or an idea sent to the service, with the page and the
// browser attached.

import { Bug, Lightbulb, Send, type LucideIcon } from "lucide-react";
import { useForm } from "react-hook-form";
import { useSubmitFeedback } from "../api/account";
import { Button, Card, CardContent, cn, Input, Label, Textarea, toast } from "../components";
import {
  characterCount,
  DESCRIPTION_MAX,
  EMPTY_FEEDBACK,
  FEEDBACK_KINDS,
  feedbackFailureText,
  feedbackPayload,
  feedbackResolver,
  PLACEHOLDERS,
  TITLE_MAX,
  type FeedbackType,
  type FeedbackValues,
} from "./feedback/feedback-form";

const KIND_ICONS: Record<FeedbackType, LucideIcon> = { bug: Bug, feature: Lightbulb };

export default function FeedbackPage() {
  const form = useForm<FeedbackValues>({ resolver: feedbackResolver, defaultValues: EMPTY_FEEDBACK });
  const { errors } = form.formState;
  const type = form.watch("type");
  const description = form.watch("description");
  const placeholders = PLACEHOLDERS[type];

  const send = useSubmitFeedback({
    onSuccess: () => {
      toast({ title: "Merci !", description: "Ton retour a bien été transmis. On y jettera un œil rapidement." });
      form.reset(EMPTY_FEEDBACK);
    },
    onError: (error) => {
      console.error("Échec envoi feedback:", error);
      toast({ variant: "destructive", title: "Envoi impossible", description: feedbackFailureText(error) });
    },
  });

  const onSubmit = form.handleSubmit(async (values) => {
    try {
      await send.mutateAsync({ data: feedbackPayload(values, window.location, navigator.userAgent) });
    } catch {
      // Reported by onError; the form keeps what was typed.
    }
  });

  const descriptionLength = characterCount(description);

  return (
    <div data-page="feedback" className="mx-auto grid w-full max-w-2xl gap-6 p-4 md:p-8">
      <header className="grid gap-1">
        <h1 className="page-heading text-2xl font-bold">Feedback</h1>
        <p className="text-sm text-muted-foreground">Signale un bug ou propose une idée — pas besoin de compte GitHub.</p>
      </header>

      <Card>
        <CardContent className="pt-6">
          <form noValidate onSubmit={(event) => void onSubmit(event)} className="grid gap-6">
            <fieldset className="grid gap-2">
              <legend className="mb-2 text-sm font-medium">Type de retour</legend>
              <div className="grid gap-3 sm:grid-cols-2">
                {FEEDBACK_KINDS.map((kind) => {
                  const Icon = KIND_ICONS[kind.type];
                  const chosen = type === kind.type;
                  return (
                    <label
                      key={kind.type}
                      className={cn(
                        "flex cursor-pointer items-start gap-3 rounded-xl border-2 p-4 transition-colors",
                        "has-[:focus-visible]:ring-2 has-[:focus-visible]:ring-ring",
                        chosen ? "border-primary bg-primary/5" : "border-border hover:bg-muted",
                      )}
                    >
                      <input
                        type="radio"
                        value={kind.type}
                        className="sr-only"
                        {...form.register("type")}
                      />
                      <Icon className={cn("mt-0.5 size-5 shrink-0", chosen ? "text-primary" : "text-muted-foreground")} aria-hidden="true" />
                      <span className="grid gap-0.5">
                        <span className="text-sm font-semibold">{kind.label}</span>
                        <span className="text-xs text-muted-foreground">
                          {kind.hint}
                        </span>
                      </span>
                    </label>
                  );
                })}
              </div>
            </fieldset>

            <div className="grid gap-1.5">
              <Label htmlFor="feedback-title">Titre</Label>
              <Input
                id="feedback-title"
                maxLength={TITLE_MAX}
                placeholder={placeholders.title}
                aria-invalid={errors.title ? true : undefined}
                aria-describedby={errors.title ? "feedback-title-error" : undefined}
                {...form.register("title")}
              />
              {errors.title && (
                <p id="feedback-title-error" role="alert" className="text-xs font-medium text-destructive">
                  {errors.title.message}
                </p>
              )}
            </div>

            <div className="grid gap-1.5">
              <Label htmlFor="feedback-description">Description</Label>
              <Textarea
                id="feedback-description"
                rows={6}
                placeholder={placeholders.description}
                aria-invalid={errors.description ? true : undefined}
                aria-describedby="feedback-description-note feedback-description-count"
                {...form.register("description")}
              />
              <div className="flex items-start justify-between gap-3 text-xs">
                {errors.description ? (
                  <p id="feedback-description-note" role="alert" className="font-medium text-destructive">
                    {errors.description.message}
                  </p>
                ) : (
                  <p id="feedback-description-note" className="text-muted-foreground">
                    Page et navigateur sont joints automatiquement.
                  </p>
                )}
                <span
                  id="feedback-description-count"
                  data-testid="feedback-description-count"
                  className={cn("shrink-0 tabular-nums", descriptionLength > DESCRIPTION_MAX ? "text-destructive" : "text-muted-foreground")}
                >
                  {descriptionLength}/{DESCRIPTION_MAX}
                </span>
              </div>
            </div>

            <div className="flex justify-end">
              <Button type="submit" loading={send.isPending}>
                {!send.isPending && <Send aria-hidden="true" />} Envoyer
              </Button>
            </div>
          </form>
        </CardContent>
      </Card>
    </div>
  );
}

import { Star } from "lucide-react";
import { LinkButton } from "./link-button";

const TESTIMONIALS = [
  {
    quote:
      "J'ai gagné un temps fou sur mon journal de travail. La génération du PDF final m'a enlevé une énorme épine du pied la veille du rendu.",
    author: "Lucas M.",
    training: "Apprenti Informaticien",
  },
  {
    quote:
      "L'interface est hyper clean. J'ai pu donner un accès à mon expert pour qu'il suive mon Gantt en temps réel. Il a adoré.",
    author: "Sarah D.",
    training: "Développeuse Web CFC",
  },
  {
    quote:
      "Fini les fichiers Excel qui plantent. Tout est centralisé, je savais exactement où j'en étais dans ma planification chaque matin.",
    author: "Noah B.",
    training: "Apprenti ICT",
  },
];

export function Testimonials() {
  return (
    <section id="testimonials" className="scroll-mt-20 px-4 py-20 sm:px-6">
      <div className="mx-auto max-w-6xl">
        <div className="mx-auto mb-12 max-w-2xl text-center">
          <h2 className="font-heading text-3xl font-bold tracking-tight sm:text-4xl">Recommandé par les apprentis</h2>
          <p className="mt-4 text-lg text-muted-foreground">
            Déjà des dizaines de TPI validés avec succès grâce à la plateforme.
          </p>
        </div>
        <div className="grid gap-6 md:grid-cols-3">
          {TESTIMONIALS.map(({ quote, author, training }) => (
            <figure key={author} className="flex flex-col gap-5 rounded-2xl border bg-card p-6 shadow-sm">
              <div role="img" aria-label="Note : 5 étoiles sur 5" className="flex gap-1 text-chart-4">
                {[0, 1, 2, 3, 4].map((i) => (
                  <Star key={i} className="size-4 fill-current" aria-hidden="true" />
                ))}
              </div>
              <blockquote className="flex-1 text-foreground/90">« {quote} »</blockquote>
              <figcaption className="flex items-center gap-3">
                <span
                  aria-hidden="true"
                  className="inline-flex size-10 items-center justify-center rounded-full bg-gradient-to-br from-primary to-accent font-heading font-bold text-white"
                >
                  {author.charAt(0)}
                </span>
                <span className="grid text-sm">
                  <span className="font-semibold">{author}</span>
                  <span className="text-muted-foreground">{training}</span>
                </span>
              </figcaption>
            </figure>
          ))}
        </div>
      </div>
    </section>
  );
}

export function CallToAction() {
  return (
    <section className="px-4 py-20 sm:px-6">
      <div className="mx-auto flex max-w-5xl flex-col items-center gap-5 rounded-3xl bg-gradient-to-br from-[#534AB7] via-primary to-[#1D9E75] px-6 py-14 text-center text-white shadow-2xl shadow-primary/20">
        <span className="rounded-full bg-white/15 px-4 py-1.5 text-sm font-medium">Gratuit — aucune carte bancaire</span>
        <h2 className="font-heading text-3xl font-bold tracking-tight sm:text-4xl">
          Prêt à briller lors de votre présentation ?
        </h2>
        <p className="max-w-2xl text-lg text-white/85">
          Créez votre compte gratuitement et commencez à structurer votre projet de diplôme en moins de 2 minutes.
        </p>
        <LinkButton to="/register" variant="light" size="lg">
          Créer mon compte gratuit
        </LinkButton>
        <p className="text-sm text-white/75">Aucune carte bancaire requise. Annulez à tout moment.</p>
      </div>
    </section>
  );
}

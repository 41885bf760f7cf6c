import type { LucideIcon } from "lucide-react";
import type { ReactNode } from "react";
import { Card, CardContent, CardDescription, CardHeader, CardTitle, cn } from "../../components";

/** One card of the settings page: an icon, a heading, a one-line description and its content. */
export function SettingsCard({
  icon: Icon,
  title,
  description,
  id,
  className,
  titleClassName,
  children,
}: {
  icon: LucideIcon;
  title: string;
  description: string;
  id?: string;
  className?: string;
  titleClassName?: string;
  children: ReactNode;
}) {
  const headingId = `${id ?? slug(title)}-title`;
  return (
    <Card id={id} className={className} role="region" aria-labelledby={headingId}>
      <CardHeader>
        <CardTitle id={headingId} className={cn("flex items-center gap-2 text-base", titleClassName)}>
          <Icon className="size-5 shrink-0" aria-hidden="true" />
          {title}
        </CardTitle>
        <CardDescription>{description}</CardDescription>
      </CardHeader>
      <CardContent>{children}</CardContent>
    </Card>
  );
}

function slug(text: string): string {
  return (
    "settings-" +
    text
      .normalize("NFD")
      .replace(/[\u0300-\u036f]/g, "")
      .toLowerCase()
      .replace(/[^a-z0-9]+/g, "-")
      .replace(/^-|-$/g, "")
  );
}

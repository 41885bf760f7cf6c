import type { AnchorHTMLAttributes, ReactNode } from "react";
import { Link } from "react-router";
import { cn } from "../../components/cn";

// Links that look like the shared buttons: navigation stays a real link (new tab, middle click).

type Variant = "default" | "outline" | "ghost" | "secondary" | "light";
type Size = "sm" | "default" | "lg";

const variants: Record<Variant, string> = {
  default: "bg-primary text-primary-foreground shadow-sm hover:bg-primary/90",
  outline: "border border-input bg-card text-foreground hover:bg-muted",
  ghost: "text-foreground hover:bg-muted",
  secondary: "bg-secondary text-secondary-foreground hover:bg-secondary/80",
  light: "bg-white text-[#2b2470] shadow-md hover:bg-white/90",
};

const sizes: Record<Size, string> = {
  sm: "h-8 px-3 text-xs",
  default: "h-10 px-4 text-sm",
  lg: "h-12 px-6 text-base",
};

export function linkButtonClass(variant: Variant = "default", size: Size = "default", className?: string): string {
  return cn(
    "inline-flex shrink-0 items-center justify-center gap-2 whitespace-nowrap rounded-lg font-medium transition-colors",
    "focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring focus-visible:ring-offset-2 focus-visible:ring-offset-background",
    "[&_svg]:size-4 [&_svg]:shrink-0",
    variants[variant],
    sizes[size],
    className,
  );
}

interface LinkButtonProps extends Omit<AnchorHTMLAttributes<HTMLAnchorElement>, "href"> {
  to: string;
  variant?: Variant;
  size?: Size;
  children: ReactNode;
}

/** A route of the application, drawn as a button. */
export function LinkButton({ to, variant, size, className, children, ...props }: LinkButtonProps) {
  return (
    <Link to={to} className={linkButtonClass(variant, size, className)} {...props}>
      {children}
    </Link>
  );
}

/** An outside address opened in a new tab that cannot reach back into this page. */
export function ExternalLinkButton({
  href,
  variant,
  size,
  className,
  children,
}: {
  href: string;
  variant?: Variant;
  size?: Size;
  className?: string;
  children: ReactNode;
}) {
  return (
    <a href={href} target="_blank" rel="noopener noreferrer" className={linkButtonClass(variant, size, className)}>
      {children}
    </a>
  );
}

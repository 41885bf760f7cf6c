import { createContext, useCallback, useContext, useMemo, useState, type ReactNode } from "react";
import { flushSync } from "react-dom";
import { Moon, Sun } from "lucide-react";
import { cn } from "../components/cn";
import { isDesktop } from "./desktop";

export type Theme = "light" | "dark";

export const THEME_STORAGE_KEY = "tpi-theme";
export const THEME_LABELS: Record<Theme, string> = { light: "Clair", dark: "Sombre" };
const THEME_COLORS: Record<Theme, string> = { light: "#eef3f8", dark: "#0f1726" };

/** Anything other than "light" or "dark" counts as light. */
export function normalizeTheme(value: unknown): Theme {
  return value === "dark" ? "dark" : "light";
}

export function readStoredTheme(): Theme {
  try {
    return normalizeTheme(window.localStorage.getItem(THEME_STORAGE_KEY));
  } catch {
    return "light";
  }
}

function storeTheme(theme: Theme): void {
  try {
    window.localStorage.setItem(THEME_STORAGE_KEY, theme);
  } catch {
    // Private modes may refuse storage; the theme still applies for this visit.
  }
}

/** Sets the attributes, colour scheme and theme-color meta that the stylesheet and browser read. */
export function applyTheme(theme: Theme): void {
  const root = document.documentElement;
  root.setAttribute("data-theme", theme);
  root.setAttribute("data-theme-preference", theme);
  root.style.colorScheme = theme;
  document.querySelector('meta[name="theme-color"]')?.setAttribute("content", THEME_COLORS[theme]);
}

/** At start: the attribute set by the head script, else storage, else light. */
export function initialTheme(): Theme {
  const preference = document.documentElement.getAttribute("data-theme-preference");
  if (preference === "light" || preference === "dark") return preference;
  return readStoredTheme();
}

interface ThemeContextValue {
  theme: Theme;
  setTheme: (theme: Theme) => void;
}

const ThemeContext = createContext<ThemeContextValue | null>(null);

function prefersReducedMotion(): boolean {
  return typeof window.matchMedia === "function" && window.matchMedia("(prefers-reduced-motion: reduce)").matches;
}

export function ThemeProvider({ children }: { children: ReactNode }) {
  const [theme, setThemeState] = useState<Theme>(initialTheme);

  const setTheme = useCallback((next: Theme) => {
    const change = () => {
      flushSync(() => setThemeState(next));
      applyTheme(next);
      storeTheme(next);
    };
    // The desktop web view and users asking for less motion get the switch without animation.
    if (typeof document.startViewTransition === "function" && !isDesktop() && !prefersReducedMotion()) {
      document.startViewTransition(change);
    } else {
      change();
    }
  }, []);

  const value = useMemo(() => ({ theme, setTheme }), [theme, setTheme]);
  return <ThemeContext.Provider value={value}>{children}</ThemeContext.Provider>;
}

export function useTheme(): ThemeContextValue {
  const value = useContext(ThemeContext);
  if (!value) throw new Error("useTheme outside ThemeProvider");
  return value;
}

/** Two buttons, "Clair" and "Sombre"; the compact form shows icons only. */
export function ThemeSwitcher({ compact = false, withHeading = false }: { compact?: boolean; withHeading?: boolean }) {
  const { theme, setTheme } = useTheme();
  const group = (
    <div
      role="group"
      aria-label="Sélecteur de thème"
      className={cn("inline-flex items-center gap-1 rounded-lg border bg-muted/60 p-1", !compact && "w-full")}
    >
      {(["light", "dark"] as const).map((option) => {
        const Icon = option === "light" ? Sun : Moon;
        const active = theme === option;
        return (
          <button
            key={option}
            type="button"
            aria-pressed={active}
            aria-label={`Activer le thème ${THEME_LABELS[option].toLowerCase()}`}
            onClick={() => !active && setTheme(option)}
            className={cn(
              "inline-flex items-center justify-center gap-1.5 rounded-md text-xs font-medium transition-colors",
              "focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
              compact ? "size-7" : "h-7 flex-1 px-2",
              active ? "bg-card text-foreground shadow-sm" : "text-muted-foreground hover:text-foreground",
            )}
          >
            <Icon className="size-3.5" aria-hidden="true" />
            {!compact && <span>{THEME_LABELS[option]}</span>}
          </button>
        );
      })}
    </div>
  );
  if (!withHeading) return group;
  return (
    <div className="grid gap-2">
      <div>
        <h3 className="font-heading text-base font-semibold">Thème</h3>
        <p className="text-sm text-muted-foreground">Choisissez entre le thème clair et le thème sombre.</p>
      </div>
      {group}
    </div>
  );
}

import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import { BrowserRouter } from "react-router";
import { Toaster } from "../components/toaster";
import { SessionGate } from "./gates";
import { ThemeProvider } from "./theme";

/**
 * Shared services from the outside in: query cache, theme, then the router and the toast area.
 * The tooltip service sits at the root of the protected frame, whose pages use tooltips; its
 * positioning library would otherwise weigh on the public pages.
 */
export function App({ queryClient }: { queryClient: QueryClient }) {
  return (
    <QueryClientProvider client={queryClient}>
      <ThemeProvider>
        <BrowserRouter>
          <SessionGate />
        </BrowserRouter>
        <Toaster />
      </ThemeProvider>
    </QueryClientProvider>
  );
}

import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { createQueryClient } from "../api/operation";
import { App } from "./app";
import { applyTheme, initialTheme } from "./theme";
import "./styles.css";

// The head script has already set the theme; this covers a page served without it.
applyTheme(initialTheme());

const container = document.getElementById("root");
if (!container) throw new Error("Missing #root element");
createRoot(container).render(
  <StrictMode>
    <App queryClient={createQueryClient()} />
  </StrictMode>,
);

/// <reference types="vite/client" />

interface ImportMetaEnv {
  /** Public site address used for canonical links (hosted deployments). */
  readonly VITE_PUBLIC_SITE_URL?: string;
}

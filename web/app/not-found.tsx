import { CircleExclamationPoint } from "lucide-react";
import { Card, CardContent } from "../components/card";

/** Any protected path that is not a page. */
export function NotFoundPage() {
  return (
    <div className="flex min-h-[60vh] w-full items-center justify-center p-6">
      <Card className="w-full max-w-md">
        <CardContent className="flex flex-col gap-3 pt-6">
          <div className="flex items-center gap-2">
            <CircleExclamationPoint className="size-8 text-destructive" aria-hidden="true" />
            <h1 className="font-heading text-2xl font-bold">404 Page Not Found</h1>
          </div>
          <p className="text-sm text-muted-foreground">Did you forget to add the page to the router?</p>
        </CardContent>
      </Card>
    </div>
  );
}

// What the page leaves on its window for the browser tests (tests/web/page_test.py) and the
// benchmark (bench/web_bench.py); nothing of the page's own passes this way.
interface Window {
  odestepHandlerLog: readonly string[];
  odestepMemoText: () => string;
  odestepImagePixelAt: (clientX: number, clientY: number) => {x: number; y: number} | null;
}

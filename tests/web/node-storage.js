// Unit test binaries run under node, which has no localStorage: this one stands in for the page's
// (string items kept for the life of the process), so the browser build's preference store keeps
// what a test wrote when the test opens the same folder again.
if (typeof globalThis.localStorage === "undefined") {
  const items = new Map();
  globalThis.localStorage = {
    get length() { return items.size; },
    key(i) { return i >= 0 && i < items.size ? Array.from(items.keys())[i] : null; },
    getItem(k) { return items.has(String(k)) ? items.get(String(k)) : null; },
    setItem(k, v) { items.set(String(k), String(v)); },
    removeItem(k) { items.delete(String(k)); },
    clear() { items.clear(); },
  };
}

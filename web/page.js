// The page: the desktop window's controls in HTML, each event handed to the worksheet compiled to
// WebAssembly (worksheet_bindings.cpp), and what it returns shown; the desktop's context menus,
// saving and copying, its analysis and step-work windows, and a link that replays a session. No
// number of the calculation is read, computed or written here: every text goes to the core as
// typed and comes back as it is to be shown, and the analysis's charts get their ticks and labels
// from the core. The only arithmetic is the layout's, in pixels, and the counting of rows and
// lines.
'use strict';

(() => {
  // A browser paints between tasks only, so the listing's rows go in batches, one per frame:
  // the longest listing (1001 rows) in eight batches of 126 rows, a short one in one frame.
  const kListingFrames = 8;
  const kListingRowsPerFrame = 40;
  const kMethodIds = ['RadioGroupHouEuler', 'RadioGroupHouHeun', 'RadioGroupHouRunge',
                      'RadioGroupHouTrue'];
  // The analysis's plots at the desktop's size, its lines as wide as there.
  const kPlotWidth = 520;
  const kPlotHeight = 400;
  const kPlotLineWidths = [2, 4, 2, 2];
  const kRoundingLevelColour = 'rgb(128, 128, 128)';

  const $ = (id) => document.getElementById(id);
  const Form1 = $('Form1');
  const ComboBoxEquation = $('ComboBoxEquation');
  const ComboBoxEquationList = $('ComboBoxEquationList');
  const ComboArrow = document.querySelector('.combo-arrow');
  const ButtonClose = $('ButtonClose');
  const LabelCurve = $('LabelCurve');
  const EditXA = $('EditXA');
  const EditYA = $('EditYA');
  const EditXB = $('EditXB');
  const EditYB = $('EditYB');
  const EditN = $('EditN');
  const EditM = $('EditM');
  const ButtonGo = $('ButtonGo');
  const ButtonWrite = $('ButtonWrite');
  const ButtonGraph = $('ButtonGraph');
  const Memo = $('Memo');
  const Image = $('Image');
  // The designed image area, as the page lays it out; the canvas is later sized to the screen.
  const kImageWidth = Image.width;
  const kImageHeight = Image.height;
  const Methods = kMethodIds.map($);
  const SessionEnded = $('SessionEnded');
  const ErrorBox = $('ErrorBox');
  const PlainBox = $('PlainBox');
  const ContextMenu = $('ContextMenu');
  const AnalysisWindow = $('AnalysisWindow');
  const StepWorkWindow = $('StepWorkWindow');
  const StepRowChooser = $('StepRowChooser');
  const PageNote = $('PageNote');

  let core = null;          // the WebAssembly module
  let sheet = null;         // this session's worksheet
  let equationIndex = -1;   // the item chosen in ComboBoxEquation
  let runningHandlers = 0;
  let listing = null;       // rows still to be appended, and what the handler does after them
  let sessionOpen = false;
  let focusLeavingTo = null;  // where the focus goes while an exit handler runs
  let focusAfterBox = null;

  // What the window 「自分の式」 (own_page.js) shares with the page: the boxes, menus, windows,
  // downloads and the share link. own_page.js puts its own part in `own` before the page starts.
  const page = window.odestepPage = {own: null};

  // Where a menu, the analysis and the step work take their results from: the page's own
  // worksheet and memo, or those of 「自分の式」, whose worksheet answers the same calls.
  const mainFace = {sheet: () => sheet, memo: Memo, pixelAt: (x, y) => ImagePixelAt(x, y)};
  let menuFace = mainFace;

  // Which handlers ran, in order, for the browser tests.
  const handlerLog = [];
  window.odestepHandlerLog = handlerLog;
  window.odestepMemoText = () => MemoText();
  window.odestepImagePixelAt = (x, y) => ImagePixelAt(x, y);

  // ---- the handlers: read the controls, let the worksheet act, show what changed ----

  function RunHandler(name, action, readsNumbers = true) {
    if (readsNumbers) EnsureDecimalSeparator();
    FinishListing();
    ++runningHandlers;
    handlerLog.push(name);
    try {
      Show(action());
    } finally {
      --runningHandlers;
    }
  }

  function MethodIndex() { return Methods.findIndex((item) => item.checked); }

  // A box's text as the core gets it: a lone surrogate (which UTF-8 cannot hold) becomes U+FFFD,
  // as it would in the desktop's conversion, instead of taking the next character with it.
  function Text(box) { return box.value.toWellFormed(); }

  // Only the step count's integer is read and written here: the decimal separator can wait.
  function FormCreate() {
    RunHandler('FormCreate', () => sheet.FormCreate(Text(EditN)), false);
  }
  function ComboBoxEquationChange() {
    RunHandler('ComboBoxEquationChange',
               () => sheet.ComboBoxEquationChange(equationIndex, Text(EditXA), Text(EditYA)));
  }
  function EditXAExit() {
    RunHandler('EditXAExit', () => sheet.EditXAExit(Text(EditXA), Text(EditYA)));
  }
  function EditNExit() { RunHandler('EditNExit', () => sheet.EditNExit(Text(EditN))); }
  function ButtonGoClick() {
    RunHandler('ButtonGoClick',
               () => sheet.ButtonGoClick(Text(EditXA), Text(EditYA), Text(EditXB), Text(EditM)));
    Calculated(mainFace);
  }

  // An open step work or analysis of the face follows each new calculation (the step work at
  // its row, as far as the rows go); a closed analysis is made ready meanwhile.
  function Calculated(face) {
    ++calculations;
    if (face === stepFace) {
      stepRowsStale = true;
      if (StepWorkWindow.open) ShowStepWork(StepRowChooser.selectedIndex);
    }
    if (face === analysisFace && AnalysisWindow.open) {
      ShowAnalysis();
    } else {
      PrepareAnalysis(face);
    }
  }
  function ButtonWriteClick() {
    RunHandler('ButtonWriteClick', () => sheet.ButtonWriteClick(Text(EditM)));
    stepRowsStale = true;  // the listed rows' marks
  }
  function ButtonGraphClick() {
    RunHandler('ButtonGraphClick', () => sheet.ButtonGraphClick());
  }
  function RadioGroupHouClick() {
    RunHandler('RadioGroupHouClick', () => sheet.RadioGroupHouClick(MethodIndex()));
  }

  // A page cannot close itself; the session ends, and a notice offers a new one.
  function ButtonCloseClick() {
    handlerLog.push('ButtonCloseClick');
    CancelListing();
    CloseEquationList();
    sessionOpen = false;
    page.own.Close();
    Form1.hidden = true;
    SessionEnded.hidden = false;
    $('ButtonStartAgain').focus();
  }

  // Writes back what the action changed, in the worksheet's order, then shows its box.
  function Show(report) {
    if ('editN' in report) EditN.value = report.editN;
    if ('editYB' in report) EditYB.value = report.editYB;
    if ('caption' in report) LabelCurve.textContent = report.caption;
    if (report.picture) PaintPicture();
    const rest = () => {
      if (report.buttons) {
        ButtonGo.disabled = !report.buttons.go;
        ButtonWrite.disabled = !report.buttons.write;
        ButtonGraph.disabled = !report.buttons.graph;
      }
      if (report.box) ShowBox(report.box);
    };
    if (report.listing) {
      StartListing(report.listing, rest);
    } else {
      rest();
    }
  }

  // The core's bitmap, kept at its own size; the canvas shows it on whole device pixels.
  const pictureStore = document.createElement('canvas');
  pictureStore.width = kImageWidth;
  pictureStore.height = kImageHeight;

  function PaintPicture() {
    const picture = sheet.Picture();
    if (!picture) return;
    const pixels = new ImageData(new Uint8ClampedArray(picture.rgba), picture.width,
                                 picture.height);
    pictureStore.getContext('2d').putImageData(pixels, 0, 0);
    ShowPicture();
  }

  function ClearPicture() {
    pictureStore.getContext('2d').clearRect(0, 0, kImageWidth, kImageHeight);
    ShowPicture();
  }

  // At a zoom of 125 % or 150 % a canvas of 511 CSS pixels would fall between the screen's
  // pixels and be smoothed. The canvas holds as many pixels as the screen gives the area, is
  // moved onto a whole screen pixel, and each pixel of the bitmap becomes the screen pixels
  // under it.
  function FitImageToScreen() {
    FitCanvasToScreen(Image, kImageWidth, kImageHeight);
    ShowPicture();
    matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`)
        .addEventListener('change', FitImageToScreen, {once: true});
  }

  function FitCanvasToScreen(canvas, designWidth, designHeight) {
    const ratio = window.devicePixelRatio || 1;
    // Whole screen pixels, rounded down: a last part-pixel would be dropped when painted.
    const width = Math.floor(designWidth * ratio);
    const height = Math.floor(designHeight * ratio);
    canvas.style.transform = '';
    const rect = canvas.getBoundingClientRect();
    const shiftX = (Math.round(rect.left * ratio) - rect.left * ratio) / ratio;
    const shiftY = (Math.round(rect.top * ratio) - rect.top * ratio) / ratio;
    canvas.style.transform = `translate(${shiftX}px, ${shiftY}px)`;
    // Layout keeps sizes in 64ths of a pixel: rounding up keeps the last screen pixel.
    const cssPixels = (device) => Math.ceil(device / ratio * 64) / 64;
    canvas.style.width = `${cssPixels(width)}px`;
    canvas.style.height = `${cssPixels(height)}px`;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
  }

  function ShowPicture() { ShowCanvas(Image, pictureStore); }

  // The bitmap kept in `store`, each of its pixels on the screen pixels under it.
  function ShowCanvas(canvas, store) {
    const context = canvas.getContext('2d');
    context.imageSmoothingEnabled = false;
    context.clearRect(0, 0, canvas.width, canvas.height);
    context.drawImage(store, 0, 0, canvas.width, canvas.height);
  }

  // The bitmap's pixel under a point of the page (client coordinates), or null outside.
  function ImagePixelAt(clientX, clientY) {
    return CanvasPixelAt(Image, kImageWidth, kImageHeight, clientX, clientY);
  }

  function CanvasPixelAt(canvas, width, height, clientX, clientY) {
    const rect = canvas.getBoundingClientRect();
    const x = Math.floor((clientX - rect.left) * width / rect.width);
    const y = Math.floor((clientY - rect.top) * height / rect.height);
    if (x < 0 || y < 0 || x >= width || y >= height) return null;
    return {x, y};
  }

  // ---- the listing ----

  // The memo's text, a block of lines at a time.
  function SetMemoText(lines) {
    Memo.replaceChildren();
    AppendMemoBlock(lines);
  }

  function AppendMemoBlock(lines) {
    const block = document.createElement('div');
    block.textContent = lines.join('\n');
    Memo.append(block);
  }

  function MemoText() { return Memo.innerText; }

  // Ctrl+Home and Ctrl+End show the memo's very start and end, as in a text box; the caret
  // alone would stop short of its margin.
  function MemoEndKey(event) {
    if (!event.ctrlKey || event.altKey || (event.key !== 'Home' && event.key !== 'End')) return;
    const start = event.key === 'Home';
    requestAnimationFrame(() => { Memo.scrollTop = start ? 0 : Memo.scrollHeight; });
  }

  function StartListing(lines, then) {
    performance.mark('odestep-listing-start');
    Memo.classList.add('listing');
    Memo.replaceChildren();
    const batch = Math.max(kListingRowsPerFrame, Math.ceil(lines.length / kListingFrames));
    listing = {lines, shown: 0, batch, then, frame: 0};
    AppendRows(batch);
  }

  // The memo's view follows the end of the listing, as it started at the end of the emptied
  // memo and nothing else can move it meanwhile. The view moves at the start of each frame, when
  // the last frame has laid the memo out already.
  function AppendRows(count) {
    const pending = listing;
    Memo.scrollTop = Memo.scrollHeight;
    const end = Math.min(pending.lines.length, pending.shown + count);
    AppendMemoBlock(pending.lines.slice(pending.shown, end));
    pending.shown = end;
    if (end < pending.lines.length) {
      pending.frame = requestAnimationFrame(() => AppendRows(pending.batch));
      return;
    }
    Memo.scrollTop = Memo.scrollHeight;
    listing = null;
    performance.mark('odestep-listing-done');
    ++runningHandlers;
    try {
      pending.then();
    } finally {
      --runningHandlers;
    }
  }

  // Whatever comes next (another action, typing in the memo) waits for the listing's end, as it
  // would behind a handler that has not returned.
  function FinishListing() {
    if (!listing) return;
    cancelAnimationFrame(listing.frame);
    AppendRows(listing.lines.length);
  }

  function CancelListing() {
    if (!listing) return;
    cancelAnimationFrame(listing.frame);
    listing = null;
  }

  // ---- the boxes ----

  // The focus comes back where it was, or where it was going when an exit handler opened the
  // box; the browser alone would leave it nowhere in that case.
  function ShowBox(box, leavingTo = focusLeavingTo) {
    focusAfterBox = leavingTo ?? document.activeElement;
    const dialog = box.error ? ErrorBox : PlainBox;
    dialog.querySelector('.box-text').textContent = box.text;
    dialog.showModal();
    dialog.querySelector('button').focus();
  }

  function BoxOpen() { return ErrorBox.open || PlainBox.open; }

  // ---- the equation list: an editable drop-down ----

  function ChooseEquation(index) {
    equationIndex = index;
    ComboBoxEquation.value = core.EquationItems()[index];
    ComboBoxEquationChange();
  }

  function ListOpen() { return !ComboBoxEquationList.hidden; }

  function HighlightItem(index) {
    [...ComboBoxEquationList.children].forEach((item, at) => {
      item.setAttribute('aria-selected', String(at === index));
    });
    ComboBoxEquation.setAttribute('aria-activedescendant',
                                  index >= 0 ? `ComboBoxEquationItem${index}` : '');
  }

  function OpenEquationList() {
    ComboBoxEquationList.hidden = false;
    ComboBoxEquation.setAttribute('aria-expanded', 'true');
    HighlightItem(equationIndex);
  }

  function CloseEquationList() {
    ComboBoxEquationList.hidden = true;
    ComboBoxEquation.setAttribute('aria-expanded', 'false');
    ComboBoxEquation.removeAttribute('aria-activedescendant');
  }

  function HighlightedItem() {
    return [...ComboBoxEquationList.children].findIndex(
        (item) => item.getAttribute('aria-selected') === 'true');
  }

  // The keys of a closed list step through the items; an open list moves its highlight and
  // chooses with Enter.
  function EquationKey(event) {
    const count = ComboBoxEquationList.children.length;
    const down = event.key === 'ArrowDown';
    const up = event.key === 'ArrowUp';
    if ((down && event.altKey) || event.key === 'F4') {
      ListOpen() ? CloseEquationList() : OpenEquationList();
    } else if (ListOpen() && (down || up)) {
      const at = HighlightedItem();
      HighlightItem(Math.max(0, Math.min(count - 1, down ? at + 1 : at - 1)));
    } else if (ListOpen() && event.key === 'Enter') {
      const at = HighlightedItem();
      CloseEquationList();
      if (at >= 0) ChooseEquation(at);
    } else if (ListOpen() && event.key === 'Escape') {
      CloseEquationList();
    } else if (down && equationIndex + 1 < count) {
      ChooseEquation(equationIndex + 1);
    } else if (up && equationIndex > 0) {
      ChooseEquation(equationIndex - 1);
    } else {
      return;
    }
    event.preventDefault();
  }

  // Typing chooses an item only when the text is exactly that item's.
  function EquationTyped() {
    CloseEquationList();
    equationIndex = core.EquationIndexOfText(ComboBoxEquation.value);
    ComboBoxEquationChange();
  }

  function BuildEquationList() {
    core.EquationItems().forEach((text, index) => {
      const item = document.createElement('li');
      item.id = `ComboBoxEquationItem${index}`;
      item.setAttribute('role', 'option');
      item.setAttribute('aria-selected', 'false');
      item.textContent = text;
      item.addEventListener('mousedown', (event) => event.preventDefault());
      item.addEventListener('click', () => {
        CloseEquationList();
        ChooseEquation(index);
      });
      ComboBoxEquationList.append(item);
    });
  }

  // ---- focus: exit handlers, clicks, keys ----

  const kExitHandlers = new Map([
    [EditXA, EditXAExit], [EditYA, EditXAExit], [EditXB, EditXAExit], [EditN, EditNExit],
  ]);

  // A box leaves by the user moving the focus to another control of the page. A box opened by
  // a handler moves the focus too, and so does the page or the tab losing it: neither is a
  // leaving.
  function BoxLeft(event) {
    if (!sessionOpen || runningHandlers > 0 || !document.hasFocus()) return;
    focusLeavingTo = event.relatedTarget;
    try {
      kExitHandlers.get(event.target)();
    } finally {
      focusLeavingTo = null;
    }
  }

  // OK, Enter on it, or Escape: the box closes and the focus is back before the next key.
  function CloseBox(box) {
    box.close();
    BoxClosed();
  }

  function BoxClosed() {
    const target = focusAfterBox;
    focusAfterBox = null;
    if (sessionOpen && target && target !== document.body && target.isConnected) target.focus();
  }

  // What a press of the mouse focuses, as on the desktop: a control that can hold the focus
  // takes it at once, so that the box it leaves runs its exit handler before the control's own
  // action; anything else (panels, the caption, the graph, the page around) leaves the focus
  // where it is.
  function Pressed(event) {
    const target = event.target;
    if (target.closest('#ContextMenu, #AnalysisWindow, #StepWorkWindow')) return;
    CloseMenu();
    if (BoxOpen() || !sessionOpen) return;
    // They place the caret themselves.
    if (target.closest('input[type="text"], #Memo, #OwnListing')) return;
    event.preventDefault();
    if (event.button !== 0) return;
    if (target === ComboArrow) {
      ComboBoxEquation.focus();
      if (!BoxOpen()) ListOpen() ? CloseEquationList() : OpenEquationList();
      return;
    }
    const control = target.closest('button, input') ?? target.closest('label')?.control;
    if (control && !control.disabled) control.focus();
  }

  // Tab and Shift+Tab go round the page's controls, not out to the browser.
  function TabKey(event) {
    if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey) return;
    if (!event.shiftKey && event.target === Memo) {
      event.preventDefault();
      ComboBoxEquation.focus();
    } else if (event.shiftKey && event.target === ComboBoxEquation) {
      event.preventDefault();
      Memo.focus();
    }
  }

  // Alt+X presses the close button wherever the focus is, without moving it.
  function AccessKey(event) {
    if (!sessionOpen || BoxOpen() || !event.altKey || event.ctrlKey || event.metaKey) return;
    if (event.code !== 'KeyX' && event.key !== 'x' && event.key !== 'X') return;
    event.preventDefault();
    ButtonCloseClick();
  }

  // ---- the context menus, saving and copying ----

  // The desktop's entries and texts; each is usable only when there is something for it.
  const kMenuEntries = {
    copy: {text: 'コピー', shortcut: 'Ctrl+C', usable: () => MemoSelection() !== '',
           act: CopySelection},
    selectAll: {text: 'すべて選択', shortcut: 'Ctrl+A', usable: () => true, act: SelectMemo},
    saveListing: {text: '一覧を保存…', usable: (results) => results.listing, act: SaveListing},
    saveCsv: {text: 'CSV で保存…', usable: (results) => results.table, act: SaveCsv},
    saveImage: {text: '画像を保存…', usable: (results) => results.picture, act: SaveImage},
    copyImage: {text: '画像をコピー', usable: (results) => results.picture, act: CopyImage},
    analysis: {text: '誤差と収束…', shortcut: 'Ctrl+E', usable: (results) => results.analysis,
               act: () => OpenAnalysis(menuFace)},
    // The row is the one under the pointer when the menu opened.
    stepAtPoint: {text: 'この点の内訳', usable: (results) => results.stepWork,
                  act: () => OpenStepWork(menuStepRow, menuFace)},
    stepAtLine: {text: 'この行の内訳', usable: () => menuStepRow >= 0,
                 act: () => OpenStepWork(menuStepRow, menuFace)},
    copyLink: {text: 'リンクをコピー', usable: () => true, act: CopyShareLink},
    // 「自分の式…」: own_page.js adds it with the core's text.
  };
  const kMemoMenu = ['copy', 'selectAll', null, 'saveListing', 'saveCsv', null, 'stepAtLine',
                     'analysis', null, 'own', 'copyLink'];
  const kImageMenu = ['saveImage', 'copyImage', null, 'stepAtPoint', 'analysis', null, 'own',
                      'copyLink'];

  function MenuOpen() { return !ContextMenu.hidden; }

  function OpenMenu(entries, clientX, clientY) {
    FinishListing();
    const results = menuFace.sheet().Results();
    ContextMenu.replaceChildren();
    for (const name of entries) {
      if (!name) {
        const line = document.createElement('div');
        line.className = 'menu-separator';
        line.setAttribute('role', 'separator');
        ContextMenu.append(line);
        continue;
      }
      const entry = kMenuEntries[name];
      const item = document.createElement('button');
      item.type = 'button';
      item.id = `Menu-${name}`;
      item.setAttribute('role', 'menuitem');
      item.disabled = !entry.usable(results);
      item.append(entry.text);
      if (entry.shortcut) {
        const key = document.createElement('span');
        key.className = 'menu-shortcut';
        key.textContent = entry.shortcut;
        item.append(key);
      }
      item.addEventListener('click', () => {
        CloseMenu();
        entry.act();
      });
      ContextMenu.append(item);
    }
    ContextMenu.hidden = false;
    // Inside the viewport, where the pointer is.
    const width = ContextMenu.offsetWidth;
    const height = ContextMenu.offsetHeight;
    ContextMenu.style.left = `${Math.max(0, Math.min(clientX, innerWidth - width))}px`;
    ContextMenu.style.top = `${Math.max(0, Math.min(clientY, innerHeight - height))}px`;
    MenuItems()[0]?.focus();
  }

  function CloseMenu() {
    if (!MenuOpen()) return;
    const focusHere = ContextMenu.contains(document.activeElement);
    ContextMenu.hidden = true;
    if (focusHere && menuReturnFocus?.isConnected) menuReturnFocus.focus();
  }

  let menuReturnFocus = null;

  function MenuItems() { return [...ContextMenu.querySelectorAll('button:not(:disabled)')]; }

  function MenuKey(event) {
    const items = MenuItems();
    const at = items.indexOf(document.activeElement);
    let next = null;
    if (event.key === 'ArrowDown') next = items[(at + 1) % items.length];
    else if (event.key === 'ArrowUp') next = items[(at - 1 + items.length) % items.length];
    else if (event.key === 'Home') next = items[0];
    else if (event.key === 'End') next = items[items.length - 1];
    else if (event.key === 'Escape' || event.key === 'Tab') CloseMenu();
    else return;
    event.preventDefault();
    next?.focus();
  }

  // A menu under a button (教科書の例): no step row.
  function OpenMenuAt(entries, clientX, clientY, face) {
    menuReturnFocus = document.activeElement;
    menuFace = face;
    menuStepRow = -1;
    OpenMenu(entries, clientX, clientY);
  }

  function ShowContextMenu(event, entries, face = mainFace) {
    if (!sessionOpen || BoxOpen()) return;
    event.preventDefault();
    menuReturnFocus = document.activeElement;
    // The keyboard's menu key opens the menu at the control's corner.
    const rect = event.currentTarget.getBoundingClientRect();
    const keyboard = event.button !== 2 || (event.clientX === 0 && event.clientY === 0);
    const x = keyboard ? rect.left + 8 : event.clientX;
    const y = keyboard ? rect.top + 8 : event.clientY;
    FinishListing();
    menuFace = face;
    menuStepRow = event.currentTarget === face.memo ?
        face.sheet().StepRowOfLine(MemoLineAt(face.memo, x, y, keyboard)) :
        face.sheet().StepRowAtPixel(face.pixelAt(x, y)?.x ?? 0);
    OpenMenu(entries, x, y);
  }

  let menuStepRow = -1;  // the step work's row of the menu's point or line

  // The memo's line (counted as its text's lines) at a point, or at the caret for the menu key;
  // -1 off the text.
  function MemoLineAt(memo, clientX, clientY, atCaret) {
    const selection = document.getSelection();
    const caret = atCaret && selection?.focusNode && memo.contains(selection.focusNode) ?
        {offsetNode: selection.focusNode, offset: selection.focusOffset} :
        CaretAt(clientX, clientY);
    if (!caret || !memo.contains(caret.offsetNode) || caret.offsetNode === memo) return -1;
    let block = caret.offsetNode;
    while (block.parentNode !== memo) block = block.parentNode;
    const before = document.createRange();
    before.setStart(block, 0);
    before.setEnd(caret.offsetNode, caret.offset);
    let line = LineBreaks(before.toString());
    for (let earlier = block.previousSibling; earlier; earlier = earlier.previousSibling) {
      line += LineBreaks(earlier.textContent) + 1;
    }
    return line;
  }

  // Browsers without the standard call have the older one.
  function CaretAt(clientX, clientY) {
    if (document.caretPositionFromPoint) return document.caretPositionFromPoint(clientX, clientY);
    const range = document.caretRangeFromPoint?.(clientX, clientY);
    return range && {offsetNode: range.startContainer, offset: range.startOffset};
  }

  function LineBreaks(text) { return text.split('\n').length - 1; }

  function MemoSelection() {
    const selection = document.getSelection();
    if (!selection || selection.isCollapsed || !menuFace.memo.contains(selection.anchorNode)) {
      return '';
    }
    return selection.toString();
  }

  function SelectMemo() {
    menuFace.memo.focus();
    document.getSelection().selectAllChildren(menuFace.memo);
  }

  // Where the browser refuses the clipboard, the page says so.
  async function WriteClipboard(write) {
    try {
      await write();
    } catch (error) {
      ShowBox({error: false, text: 'クリップボードに書き込めませんでした。ブラウザが許可していません。'});
    }
  }

  function CopySelection() {
    const text = MemoSelection();
    WriteClipboard(() => navigator.clipboard.writeText(text));
  }

  function CopyImage() {
    const png = menuFace.sheet().PicturePng();
    if (!png) return;
    const blob = new Blob([png], {type: 'image/png'});
    WriteClipboard(() => navigator.clipboard.write([new ClipboardItem({'image/png': blob})]));
  }

  // The browser saves the bytes under the suggested name, in its downloads.
  function Download(parts, name, type) {
    const url = URL.createObjectURL(new Blob(parts, {type}));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // What the memo shows, a line break ending every line, as the command line prints it.
  function SaveListing() {
    if (menuFace.sheet().Results().listing) {
      Download([menuFace.memo.innerText, '\n'], '一覧.txt', 'text/plain');
    }
  }
  function SaveCsv() {
    const csv = menuFace.sheet().TableCsv();
    if (csv) Download([csv], '表.csv', 'text/csv');
  }
  function SaveImage() {
    const png = menuFace.sheet().PicturePng();
    if (png) Download([png], 'グラフ.png', 'image/png');
  }

  // Ctrl+E opens the analysis of the window that has the focus, once there is a calculation;
  // Ctrl+K opens 「自分の式」 wherever the focus is.
  function ShortcutKey(event) {
    if (!sessionOpen || BoxOpen() || !event.ctrlKey || event.altKey || event.shiftKey ||
        event.metaKey || (event.code !== 'KeyE' && event.code !== 'KeyK')) {
      return;
    }
    event.preventDefault();
    if (event.code === 'KeyK') {
      page.own.Open();
      return;
    }
    const face = page.own.Contains(document.activeElement) ? page.own.face : mainFace;
    if (face.sheet().Results().analysis) OpenAnalysis(face);
  }

  // ---- 一歩の内訳 ----

  let stepFace = mainFace;  // whose calculation the step work shows

  function OpenStepWork(row, face) {
    FinishListing();
    if (face !== stepFace) stepRowsStale = true;
    stepFace = face;
    if (!ShowStepWork(row)) return;
    if (!StepWorkWindow.open) StepWorkWindow.show();
    StepRowChooser.focus();
  }

  // Whether the chooser's rows may no longer be the last calculation's: filling it anew costs
  // most of the time it takes to open the window at N = 1000.
  let stepRowsStale = true;

  // The last calculation's rows in the chooser, `row` (or the last row) chosen and shown.
  function ShowStepWork(row) {
    if (stepRowsStale) {
      const texts = stepFace.sheet().StepRowTexts();
      if (texts.length === 0) return false;
      StepRowChooser.replaceChildren(...texts.map((text) => new Option(text)));
      stepRowsStale = false;
    }
    StepRowChooser.selectedIndex = Math.max(Math.min(row, StepRowChooser.length - 1), 0);
    ShowStepRow();
    return true;
  }

  function ShowStepRow() {
    const work = stepFace.sheet().StepWork(StepRowChooser.selectedIndex,
                                           $('StepRoundTrip').checked);
    if (!work) return;
    $('StepHeading').textContent = work.heading;
    $('StepCaption').textContent = work.caption;
    ['Euler', 'Heun', 'Runge'].forEach((name, method) => {
      $(`${name}Title`).textContent = work.methods[method].title;
      $(`${name}Pane`).textContent = work.methods[method].lines.join('\n');
    });
  }

  // ---- 誤差と収束 ----

  let analysis = null;  // what the window shows
  let calculations = 0;  // ButtonGoClicks of this session, to know an analysis made ahead
  // The analysis of the last calculation made ahead: {calculation, face, analysis, pending, made
  // (a promise kept when it is no longer pending), settle(analysis or null: make it here)}.
  let analysisAhead = null;
  let analyst = null;  // the worker that makes it (analysis_worker.js), once the page is usable
  let analysisFace = mainFace;  // whose calculation the analysis shows
  // The calculation and face whose analysis the closed window already shows.
  let analysisDrawn = {calculation: -1, face: null};

  function AnalysisAhead(calculation, face) {
    let kept;
    const ahead = {calculation, face, analysis: null, pending: true,
                   made: new Promise((keep) => { kept = keep; })};
    ahead.settle = (made) => {
      if (!ahead.pending) return;
      ahead.analysis = made;
      ahead.pending = false;
      kept();
    };
    return ahead;
  }

  // The analysis's eight runs take a while; they are made ahead after each calculation, by the
  // worker beside the page (the main window's calculations, which it can be handed as bytes),
  // so that opening the window only draws. Otherwise they are made when the page has nothing
  // else to do.
  function PrepareAnalysis(face) {
    const calculation = calculations;
    const copy = face === mainFace ? sheet.CalculationCopy() : null;
    if (copy && analyst) {
      analysisAhead = AnalysisAhead(calculation, face);
      // Not while the listing still grows: on two cores the worker would slow its frames.
      const post = () => {
        if (calculation !== calculations || !analyst) return;
        if (listing) {
          requestAnimationFrame(post);
          return;
        }
        analyst.postMessage({calculation, copy}, [copy.buffer]);
      };
      post();
      return;
    }
    const prepare = () => {
      if (calculation !== calculations || !face.sheet()) return;
      if (listing) {
        requestIdleCallback(prepare);
        return;
      }
      if (!face.sheet().Results().analysis) return;
      analysisAhead = AnalysisAhead(calculation, face);
      analysisAhead.settle(AnalysisHere(face));
    };
    requestIdleCallback(prepare);
  }

  // The module's compiled code, shared with the worker: compiling it there again would cost as
  // much once more, and its code would start cold.
  let compiledModule = null;

  function InstantiateModule(imports, receive) {
    const fetchModule = () => fetch('odestep.wasm', {credentials: 'same-origin'});
    WebAssembly.instantiateStreaming(fetchModule(), imports)
        // A server that sends the module under another type: compiled from its bytes.
        .catch(() => fetchModule().then((response) => response.arrayBuffer())
                                  .then((bytes) => WebAssembly.instantiate(bytes, imports)))
        .then(({module, instance}) => {
          compiledModule = module;
          receive(instance, module);
        });
    return {};
  }

  // The analysis made on the page. The main window's carries the copy of the calculation its
  // tables' CSV is made of when saved, as the worker's comes; 「自分の式」's CSV is made again
  // from its worksheet, which the analysis follows.
  function AnalysisHere(face) {
    const made = face.sheet().Analysis();
    if (made && face === mainFace) made.copy = sheet.CalculationCopy();
    return made;
  }

  function StartAnalyst() {
    analyst = new Worker('analysis_worker.js');
    analyst.postMessage({compiledModule});
    analyst.addEventListener('message', ({data}) => {
      if (analysisAhead?.calculation !== data.calculation) return;
      analysisAhead.settle(data.analysis);
      DrawAnalysisAhead();
    });
    analyst.addEventListener('error', (event) => {
      event.preventDefault();
      analyst.terminate();
      analyst = null;
      analysisAhead?.settle(null);
    });
  }

  const charts = {ErrorPlot: null, ConvergencePlot: null};

  // The chart library is needed only here: it loads once the page is usable.
  let chartLibrary = null;

  function LoadChartLibrary() {
    const script = document.createElement('script');
    script.src = 'uPlot.iife.min.js';
    chartLibrary = new Promise((resolve) => script.addEventListener('load', resolve));
    document.head.append(script);
  }

  // The window opens once the chart library is there and the worker has made the analysis.
  function OpenAnalysis(face) {
    if (!window.uPlot) {
      chartLibrary.then(() => OpenAnalysis(face));
      return;
    }
    const ahead = analysisAhead;
    if (ahead?.calculation === calculations && ahead.face === face && ahead.pending) {
      if (!ahead.awaited) {
        ahead.awaited = true;
        ahead.made.then(() => { if (sessionOpen) OpenAnalysis(face); });
      }
      return;
    }
    FinishListing();
    analysisFace = face;
    if (analysisDrawn.calculation === calculations && analysisDrawn.face === face) {
      performance.mark('odestep-analysis-computed');
      AnalysisWindow.show();
      performance.mark('odestep-analysis-done');
    } else if (!ShowAnalysis()) {
      return;
    }
    if (!AnalysisWindow.open) AnalysisWindow.show();
    $('CloseButton').focus();
  }

  // A window drawn for the first time in a page takes about as long again as one drawn before:
  // the analysis the worker made is drawn into the closed window while the page is idle, and
  // opening it only shows it.
  function DrawAnalysisAhead() {
    const calculation = calculations;
    requestIdleCallback(() => {
      const ahead = analysisAhead;
      if (calculation !== calculations || AnalysisWindow.open || !window.uPlot || listing ||
          !ahead?.analysis) {
        return;
      }
      analysisFace = ahead.face;
      if (ShowAnalysis()) analysisDrawn = {calculation, face: ahead.face};
    });
  }

  function ShowAnalysis() {
    performance.mark('odestep-analysis-start');
    const ahead = analysisAhead;
    const made = ahead?.calculation === calculations && ahead.face === analysisFace ?
        ahead.analysis : null;
    analysis = made ?? AnalysisHere(analysisFace);
    performance.mark('odestep-analysis-computed');
    if (!analysis) return false;
    $('Heading').textContent = analysis.heading;
    $('RuleNotes').textContent = analysis.ruleNotes;
    ShowPart('ErrorPlot', 'ErrorNote', analysis.errors, ['SaveErrorTable', 'SaveErrorPlot']);
    ShowPart('ConvergencePlot', 'ConvergenceNote', analysis.convergence,
             ['SaveConvergenceTable', 'SaveConvergencePlot']);
    ShowOrderTable(analysis.convergence);
    performance.mark('odestep-analysis-done');
    return true;
  }

  // Each window moves by its title bar, as the desktop's do, to show the page under it; its
  // title bar stays in view.
  function DragWindow(event) {
    if (event.button !== 0) return;
    event.preventDefault();
    const title = event.currentTarget;
    const dialog = title.closest('dialog');
    const rect = dialog.getBoundingClientRect();
    const grip = {x: event.clientX - rect.left, y: event.clientY - rect.top};
    const move = (moved) => {
      const left = Math.min(Math.max(moved.clientX - grip.x, 40 - rect.width), innerWidth - 40);
      const top = Math.min(Math.max(moved.clientY - grip.y, 0), innerHeight - title.offsetHeight);
      dialog.style.transform = 'none';
      dialog.style.left = `${left}px`;
      dialog.style.top = `${top}px`;
    };
    title.setPointerCapture(event.pointerId);
    title.addEventListener('pointermove', move);
    title.addEventListener('pointerup', () => title.removeEventListener('pointermove', move),
                           {once: true});
  }

  function ShowPart(plotId, noteId, part, buttons) {
    charts[plotId]?.destroy();
    charts[plotId] = null;
    const container = $(plotId);
    container.replaceChildren();
    for (const id of buttons) $(id).disabled = !part.plot;
    if (!part.plot) {
      const title = document.createElement('div');
      title.className = 'u-title';
      title.textContent = part.title;
      container.append(title);
      $(noteId).textContent = part.reason;
      return;
    }
    charts[plotId] = DrawPlot(container, part.plot);
    $(noteId).textContent = part.plot.note;
  }

  // The core's ticks and labels on each axis: the chart writes no number itself.
  function Axis(axis) {
    return {
      label: axis.title,
      font: '12px "odestep PGothic"',
      labelFont: '13px "odestep PGothic"',
      splits: () => axis.ticks.map((tick) => tick.value),
      values: () => axis.ticks.map((tick) => tick.label),
      incrs: [Infinity],
    };
  }

  function DrawPlot(container, plot) {
    const colours = core.MethodColours();
    const level = plot.lines.length > 3;
    const series = [{}, ...plot.lines.map((line, at) => ({
      label: line.label,
      stroke: at < 3 ? colours[at] : kRoundingLevelColour,
      width: kPlotLineWidths[at],
      dash: at < 3 ? undefined : [6, 4],
      spanGaps: true,
      points: {show: level && at < 3, size: 7, fill: at < 3 ? colours[at] : undefined},
    }))];
    const axes = [Axis(plot.xAxis), {...Axis(plot.yAxis), size: 60}];
    return new uPlot({
      title: plot.title,
      width: kPlotWidth,
      height: kPlotHeight,
      scales: {
        x: {time: false, range: () => [plot.xAxis.low, plot.xAxis.high]},
        y: {range: () => [plot.yAxis.low, plot.yAxis.high]},
      },
      axes,
      series,
      legend: {live: false},
      cursor: {show: false, drag: {x: false, y: false}},
    }, [plot.x, ...plot.lines.map((line) => line.y)], container);
  }

  function ShowOrderTable(convergence) {
    const table = $('OrderTable');
    const head = document.createElement('tr');
    for (const text of convergence.header) {
      const cell = document.createElement('th');
      cell.textContent = text;
      head.append(cell);
    }
    table.tHead.replaceChildren(convergence.rows.length ? head : '');
    table.tBodies[0].replaceChildren(...convergence.rows.map((row) => {
      const line = document.createElement('tr');
      for (const text of row) {
        const cell = document.createElement('td');
        cell.textContent = text;
        line.append(cell);
      }
      return line;
    }));
  }

  // The plot as the desktop saves it: title, axes and legend in one picture.
  function SavePlot(plotId, name) {
    const chart = charts[plotId];
    if (!chart) return;
    const root = chart.root;
    const ratio = window.devicePixelRatio || 1;
    const box = root.getBoundingClientRect();
    const picture = document.createElement('canvas');
    picture.width = Math.round(box.width * ratio);
    picture.height = Math.round(box.height * ratio);
    const context = picture.getContext('2d');
    context.scale(ratio, ratio);
    context.fillStyle = '#fff';
    context.fillRect(0, 0, box.width, box.height);
    context.fillStyle = '#000';
    context.textBaseline = 'middle';
    context.textAlign = 'center';
    const title = root.querySelector('.u-title');
    const titleBox = title.getBoundingClientRect();
    context.font = getComputedStyle(title).font;
    context.fillText(title.textContent, box.width / 2, titleBox.top - box.top + titleBox.height / 2);
    const canvasBox = chart.ctx.canvas.getBoundingClientRect();
    context.drawImage(chart.ctx.canvas, canvasBox.left - box.left, canvasBox.top - box.top,
                      canvasBox.width, canvasBox.height);
    context.textAlign = 'left';
    for (const [at, entry] of [...root.querySelectorAll('.u-legend .u-series')].entries()) {
      if (at === 0) continue;  // the x series has no line
      const marker = entry.querySelector('.u-marker').getBoundingClientRect();
      const label = entry.querySelector('.u-label');
      const labelBox = label.getBoundingClientRect();
      context.fillStyle = chart.series[at].stroke();
      context.fillRect(marker.left - box.left, marker.top - box.top + marker.height / 2 - 1,
                       marker.width, 3);
      context.fillStyle = '#000';
      context.font = getComputedStyle(label).font;
      context.fillText(label.textContent, labelBox.left - box.left,
                       labelBox.top - box.top + labelBox.height / 2);
    }
    picture.toBlob((blob) => Download([blob], name, 'image/png'), 'image/png');
  }

  function SaveAnalysisCsv(part, name) {
    if (!analysis?.[part].plot) return;
    const convergence = part === 'convergence';
    const csv = analysis.copy ? core.AnalysisCsvOfCopy(analysis.copy, convergence) :
                                analysisFace.sheet().AnalysisCsv(convergence);
    if (csv) Download([csv], name, 'text/csv');
  }

  // ---- the share link ----

  // The fragment holds what the user typed and chose, as texts: the equation's number in the
  // list, the four boxes, the row interval and the methods drawn, in the order drawn.
  const kShareKeys = ['e', 'xa', 'ya', 'xb', 'n', 'm', 'g'];
  const kEquationKeys = ['1', '2', '3', '4'];
  const kMethodKeys = ['euler', 'heun', 'runge', 'true'];
  const kMostShareLength = 2000;
  const kMostBoxText = 40;
  const kMostDrawings = 32;
  // Markup, quotes, control and format characters, surrogates, private use, U+FFFD.
  const kHostileCharacter = /[<>"'`&\\\p{Cc}\p{Cf}\p{Cs}\p{Co}\p{Cn}\uFFFD]/u;

  function ShareLink() {
    const parts = [];
    const add = (key, text) => parts.push(`${key}=${encodeURIComponent(text)}`);
    if (equationIndex >= 0) add('e', kEquationKeys[equationIndex]);
    add('xa', Text(EditXA));
    add('ya', Text(EditYA));
    add('xb', Text(EditXB));
    add('n', Text(EditN));
    add('m', Text(EditM));
    const drawn = sheet.DrawnMethods();
    if (drawn.length) add('g', drawn.map((method) => kMethodKeys[method]).join(','));
    for (const [key, text] of page.own.ShareParts()) add(key, text);
    const url = new URL(location.href);
    url.hash = parts.join('&');
    return url.href;
  }

  function CopyShareLink() {
    const link = ShareLink();
    WriteClipboard(() => navigator.clipboard.writeText(link));
  }

  // The session a fragment holds, or a one-line reason why it cannot be used.
  function ReadShare(fragment) {
    if (fragment.length > kMostShareLength) return {reason: '長すぎます'};
    const share = {};
    for (const part of fragment.split('&')) {
      const equals = part.indexOf('=');
      const key = equals < 0 ? part : part.slice(0, equals);
      const known = kShareKeys.includes(key) || key in page.own.shareLimits;
      if (!known || key in share || equals < 0) {
        return {reason: '知らない形です'};
      }
      let text;
      try {
        text = decodeURIComponent(part.slice(equals + 1));
      } catch (error) {
        return {reason: '文字の符号化が壊れています'};
      }
      if (kHostileCharacter.test(text)) return {reason: '使えない文字があります'};
      if (text.length > (page.own.shareLimits[key] ?? kMostBoxText)) {
        return {reason: '長すぎる値があります'};
      }
      share[key] = text;
    }
    if ('e' in share && !kEquationKeys.includes(share.e)) return {reason: '方程式の番号が違います'};
    if ('g' in share) {
      const drawn = share.g.split(',');
      if (drawn.length > kMostDrawings || !drawn.every((name) => kMethodKeys.includes(name))) {
        return {reason: '解法の名前が違います'};
      }
      share.g = drawn.map((name) => kMethodKeys.indexOf(name));
    }
    const reason = page.own.CheckShare(share);
    if (reason) return {reason};
    return {share};
  }

  // The same actions as a person's: type into each box and leave it, choose the equation,
  // type the row interval, calculate, and draw the methods in their order. A box ends it.
  function Replay(share) {
    const steps = [];
    if ('n' in share) steps.push(() => { EditN.value = share.n; EditNExit(); });
    for (const [box, key] of [[EditXA, 'xa'], [EditYA, 'ya'], [EditXB, 'xb']]) {
      if (key in share) steps.push(() => { box.value = share[key]; EditXAExit(); });
    }
    if ('e' in share) steps.push(() => ChooseEquation(kEquationKeys.indexOf(share.e)));
    if ('m' in share) steps.push(() => { EditM.value = share.m; });
    if ('e' in share) steps.push(ButtonGoClick);
    (share.g ?? []).forEach((method, at) => {
      steps.push(() => {
        if (!Methods[method].checked) {
          Methods[method].checked = true;
          RadioGroupHouClick();
        }
        if (at === 0) ButtonGraphClick();
      });
    });
    steps.push(...page.own.ReplaySteps(share));
    for (const step of steps) {
      step();
      FinishListing();
      if (BoxOpen()) return;
    }
  }

  function ShowPageNote(text) {
    PageNote.textContent = text;
    PageNote.hidden = false;
  }

  function ReplayLink() {
    const fragment = location.hash.slice(1);
    if (!fragment) return;
    const {share, reason} = ReadShare(fragment);
    if (!share) {
      ShowPageNote(`共有リンクは使えませんでした（${reason}）。初めの状態から始めます。`);
      return;
    }
    Replay(share);
  }

  // ---- start-up ----

  // The panels' captions are drawn a character at a time in cells of the width the window's
  // panels give them: the advance rounded up, and one pixel more in bold.
  function LayOutCaptions() {
    const measure = document.createElement('canvas').getContext('2d');
    for (const caption of document.querySelectorAll('.caption')) {
      const style = getComputedStyle(caption);
      const bold = style.fontWeight === '700' || style.fontWeight === 'bold';
      measure.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
      const text = caption.textContent;
      caption.textContent = '';
      for (const character of text) {
        const cell = document.createElement('span');
        cell.textContent = character;
        cell.style.width = `${Math.ceil(measure.measureText(character).width) + (bold ? 1 : 0)}px`;
        caption.append(cell);
      }
    }
  }

  // The decimal separator follows the browser's language, as the desktop's follows the locale.
  // The first use of the locale's data takes a while, so it is read once the page is usable, or
  // at the first action that may read or write a number, whichever comes first.
  let separatorRead = false;

  function ReadDecimalSeparator() {
    const parts = new Intl.NumberFormat(navigator.language).formatToParts(0.5);
    core.SetDecimalSeparator(parts.find((part) => part.type === 'decimal')?.value ?? '.');
    separatorRead = true;
  }

  function EnsureDecimalSeparator() {
    if (!separatorRead) ReadDecimalSeparator();
  }

  function Wire() {
    document.addEventListener('mousedown', Pressed, true);
    document.addEventListener('keydown', AccessKey, true);
    document.addEventListener('keydown', ShortcutKey, true);
    Memo.addEventListener('contextmenu', (event) => ShowContextMenu(event, kMemoMenu));
    Image.addEventListener('contextmenu', (event) => ShowContextMenu(event, kImageMenu));
    ContextMenu.addEventListener('keydown', MenuKey);
    ContextMenu.addEventListener('contextmenu', (event) => event.preventDefault());
    ContextMenu.addEventListener('focusout', (event) => {
      if (!ContextMenu.contains(event.relatedTarget)) CloseMenu();
    });
    window.addEventListener('blur', CloseMenu);
    window.addEventListener('resize', () => {
      CloseMenu();
      FitImageToScreen();
    });
    $('CloseButton').addEventListener('click', () => AnalysisWindow.close());
    $('StepCloseButton').addEventListener('click', () => StepWorkWindow.close());
    for (const dialog of [AnalysisWindow, StepWorkWindow]) {
      dialog.querySelector('.box-title').addEventListener('pointerdown', DragWindow);
      dialog.addEventListener('keydown', (event) => {
        if (event.key !== 'Escape') return;
        event.preventDefault();
        dialog.close();
      });
    }
    StepRowChooser.addEventListener('change', ShowStepRow);
    $('StepRoundTrip').addEventListener('change', ShowStepRow);
    $('SaveErrorTable').addEventListener('click', () => SaveAnalysisCsv('errors', '誤差.csv'));
    $('SaveConvergenceTable').addEventListener(
        'click', () => SaveAnalysisCsv('convergence', '収束.csv'));
    $('SaveErrorPlot').addEventListener('click', () => SavePlot('ErrorPlot', '誤差.png'));
    $('SaveConvergencePlot').addEventListener('click',
                                              () => SavePlot('ConvergencePlot', '収束.png'));
    document.addEventListener('keydown', TabKey);
    for (const box of kExitHandlers.keys()) box.addEventListener('blur', BoxLeft);
    ComboBoxEquation.addEventListener('keydown', EquationKey);
    ComboBoxEquation.addEventListener('input', EquationTyped);
    ComboBoxEquation.addEventListener('blur', CloseEquationList);
    ButtonClose.addEventListener('click', ButtonCloseClick);
    ButtonGo.addEventListener('click', ButtonGoClick);
    ButtonWrite.addEventListener('click', ButtonWriteClick);
    ButtonGraph.addEventListener('click', ButtonGraphClick);
    for (const item of Methods) {
      item.addEventListener('change', () => { if (item.checked) RadioGroupHouClick(); });
    }
    Memo.addEventListener('keydown', FinishListing);
    Memo.addEventListener('keydown', MemoEndKey);
    Memo.addEventListener('mousedown', FinishListing);
    for (const box of [ErrorBox, PlainBox]) {
      box.querySelector('button').addEventListener('click', () => CloseBox(box));
      box.addEventListener('keydown', (event) => {
        if (event.key !== 'Escape') return;
        event.preventDefault();
        CloseBox(box);
      });
      box.addEventListener('close', BoxClosed);
    }
    $('ButtonStartAgain').addEventListener('click', StartSession);
    window.addEventListener('languagechange', ReadDecimalSeparator);
  }

  // Every control as the window first shows it; nothing of an earlier session stays.
  function StartSession() {
    if (sheet) sheet.delete();
    sheet = new core.Worksheet();
    ++calculations;
    analysisAhead = null;
    stepRowsStale = true;
    const start = core.StartTexts();
    equationIndex = -1;
    ComboBoxEquation.value = start.prompt;
    LabelCurve.textContent = start.caption;
    EditXA.value = start.xa;
    EditYA.value = start.ya;
    EditXB.value = start.xb;
    EditYB.value = start.yb;
    EditN.value = start.n;
    EditM.value = start.m;
    Methods[0].checked = true;
    Memo.classList.remove('listing');
    SetMemoText(core.HelpLines());
    ClearPicture();
    if (AnalysisWindow.open) AnalysisWindow.close();
    if (StepWorkWindow.open) StepWorkWindow.close();
    CloseMenu();
    page.own.Reset();
    for (const button of [ButtonGo, ButtonWrite, ButtonGraph]) button.disabled = false;
    SessionEnded.hidden = true;
    Form1.hidden = false;
    sessionOpen = true;
    FormCreate();
    ComboBoxEquation.focus();
    ComboBoxEquation.setSelectionRange(0, 0);
  }

  // What 「自分の式」 takes from the page.
  Object.assign(page, {
    mainFace, menuEntries: kMenuEntries, memoMenu: kMemoMenu, imageMenu: kImageMenu,
    SessionOpen: () => sessionOpen, LogHandler: (name) => handlerLog.push(name), Text,
    EnsureDecimalSeparator, FinishListing, ShowBox, BoxOpen, CloseMenu, ShowContextMenu,
    Calculated, Listed: (face) => { if (face === stepFace) stepRowsStale = true; },
    OpenMenuAt, FitCanvasToScreen, CanvasPixelAt, ShowCanvas, DragWindow,
  });

  async function Boot() {
    const faces = ['12px "odestep Mincho"', '12px "odestep Gothic"', '12px "odestep PGothic"'];
    [core] = await Promise.all([
      createOdestep({instantiateWasm: InstantiateModule}),
      ...faces.map((face) => document.fonts.load(face)),
    ]);
    BuildEquationList();
    page.own.Start(core);
    Wire();
    Form1.hidden = false;
    LayOutCaptions();
    FitImageToScreen();
    StartSession();
    ReplayLink();
    requestAnimationFrame(() => {
      performance.mark('odestep-ready');
      document.documentElement.dataset.state = 'ready';
      setTimeout(EnsureDecimalSeparator);
      LoadChartLibrary();
      StartAnalyst();
      // Offline from the second visit on: every file of the site is kept by the service worker.
      if ('serviceWorker' in navigator && location.protocol !== 'file:') {
        navigator.serviceWorker.register('sw.js').catch(() => {});
      }
    });
  }

  Boot();
})();

// 「自分の式」 in the page: the student's own f(x, y), a window over the page like the analysis's,
// with the desktop's boxes, buttons and switches. Each event goes to the core's session of the
// window (own_bindings.cpp) and what it returns is shown; its texts, examples, listing and
// picture are the core's, and no number is read or written here. The boxes, menus, the analysis
// and the step work are the page's own (page.js), given this window's results.
'use strict';

(() => {
  const page = window.odestepPage;
  // The typed texts are kept between visits, saved when a calculation starts; 入力を消去 empties
  // the boxes and forgets them.
  const kStorageKey = 'odestep.own';
  const kTextKeys = ['f', 'exact', 'xa', 'ya', 'xb', 'n', 'm'];
  const kColumnKeys = ['euler', 'heun', 'runge', 'true'];

  const $ = (id) => document.getElementById(id);
  const OwnWindow = $('OwnWindow');
  const Boxes = {f: $('OwnEditF'), exact: $('OwnEditExact'), xa: $('OwnEditXA'),
                 ya: $('OwnEditYA'), xb: $('OwnEditXB'), n: $('OwnEditN'), m: $('OwnEditM')};
  const ButtonGo = $('OwnButtonGo');
  const ButtonWrite = $('OwnButtonWrite');
  const Columns = ['OwnShowEuler', 'OwnShowHeun', 'OwnShowRunge', 'OwnShowTrue'].map($);
  const Field = $('OwnShowField');
  const TrueName = $('OwnTrueName');
  const kTrueName = TrueName.textContent;
  const Listing = $('OwnListing');
  const Image = $('OwnImage');
  const store = document.createElement('canvas');  // the core's bitmap at its own size

  let core = null;
  let sheet = null;
  let graphSize = null;  // the picture's designed size, in CSS pixels
  let running = 0;
  let leavingTo = null;  // where the focus goes while an exit handler runs
  let closing = false;

  const face = {sheet: () => sheet, memo: Listing,
                pixelAt: (x, y) => page.CanvasPixelAt(Image, graphSize.width, graphSize.height,
                                                      x, y)};
  const memoMenu = page.memoMenu.filter((name) => name !== 'own');
  const imageMenu = page.imageMenu.filter((name) => name !== 'own');

  function Text(key) { return page.Text(Boxes[key]); }

  // ---- the handlers ----

  function Act(name, action) {
    page.EnsureDecimalSeparator();
    page.FinishListing();
    ++running;
    page.LogHandler(name);
    try {
      Show(action());
    } finally {
      --running;
    }
  }

  function Show(report) {
    if ('editN' in report) Boxes.n.value = report.editN;
    if (report.picture) PaintPicture();
    if (report.listing) SetListing(report.listing);
    // The fourth column is the closed form when one was typed, else the reference solution.
    if ('reference' in report) {
      TrueName.textContent = report.reference ? core.OwnWindowTexts().reference : kTrueName;
    }
    if (report.buttons) {
      ButtonGo.disabled = !report.buttons.go;
      ButtonWrite.disabled = !report.buttons.write;
    }
    if (report.box) page.ShowBox(report.box, leavingTo);
  }

  const kExitHandlers = new Map([
    [Boxes.f, () => Act('OwnEditFExit', () => sheet.EditFExit(Text('f')))],
    [Boxes.exact, () => Act('OwnEditExactExit', () => sheet.EditExactExit(Text('exact')))],
    [Boxes.n, () => Act('OwnEditNExit', () => sheet.EditNExit(Text('n')))],
    ...['xa', 'ya', 'xb'].map((key) => [
      Boxes[key], () => Act('OwnEditPointExit', () => sheet.EditPointExit(Text(key)))]),
  ]);

  function ButtonGoClick() {
    SaveTexts();
    Act('OwnButtonGoClick', () => sheet.ButtonGoClick(...kTextKeys.map(Text)));
    page.Calculated(face);
  }

  function ButtonWriteClick() {
    Act('OwnButtonWriteClick', () => sheet.ButtonWriteClick(Text('m')));
    page.Listed(face);
  }

  // As on the page: a box leaves when the user moves the focus to another control, not when a
  // handler's box takes it, the page loses it or the window closes.
  function BoxLeft(event) {
    if (!page.SessionOpen() || running > 0 || closing || !document.hasFocus()) return;
    leavingTo = event.relatedTarget;
    try {
      kExitHandlers.get(event.target)();
    } finally {
      leavingTo = null;
    }
  }

  // ---- the listing and the picture ----

  // One block of lines, as the page's memo holds its listing, so that its menu finds the lines.
  function SetListing(lines) {
    const block = document.createElement('div');
    block.textContent = lines.join('\n');
    Listing.replaceChildren(block);
    Listing.scrollTop = 0;
  }

  function PaintPicture() {
    const picture = sheet.Picture();
    if (!picture) return;
    store.width = picture.width;
    store.height = picture.height;
    const pixels = new ImageData(new Uint8ClampedArray(picture.rgba), picture.width,
                                 picture.height);
    store.getContext('2d').putImageData(pixels, 0, 0);
    page.ShowCanvas(Image, store);
  }

  // On whole screen pixels at any zoom, as the page's graph; the window may have moved.
  function FitImage() {
    if (!OwnWindow.open) return;
    page.FitCanvasToScreen(Image, graphSize.width, graphSize.height);
    page.ShowCanvas(Image, store);
  }

  // ---- the texts kept between visits ----

  function SaveTexts() {
    try {
      localStorage.setItem(kStorageKey, JSON.stringify(Object.fromEntries(
          kTextKeys.map((key) => [key, Text(key)]))));
    } catch (error) {
      // Storage refused (a private window, a full quota): the texts are simply not kept.
    }
  }

  function SavedTexts() {
    try {
      const saved = JSON.parse(localStorage.getItem(kStorageKey));
      if (kTextKeys.every((key) => typeof saved?.[key] === 'string')) return saved;
    } catch (error) {
      // Unreadable: as if nothing were kept.
    }
    return null;
  }

  function FillBoxes(texts) {
    for (const key of kTextKeys) Boxes[key].value = texts[key];
  }

  function ClearInput() {
    page.LogHandler('OwnClearClick');
    FillBoxes(core.OwnStartTexts());
    try {
      localStorage.removeItem(kStorageKey);
    } catch (error) {
      // Nothing was kept.
    }
  }

  // ---- 教科書の例 ----

  function ExampleEntries() {
    return core.OwnExamples().map((example, at) => {
      const name = `ownExample${at}`;
      // The texts as the student would type them, with the decimal separator of now.
      page.menuEntries[name] = {text: example.menu, usable: () => true, act: () => {
        page.EnsureDecimalSeparator();
        FillBoxes(core.OwnExamples()[at].texts);
      }};
      return name;
    });
  }

  let exampleMenu = [];

  function OpenExamples() {
    const rect = $('OwnExamples').getBoundingClientRect();
    page.OpenMenuAt(exampleMenu, rect.left, rect.bottom, face);
  }

  // ---- the window ----

  function Open() {
    if (!page.SessionOpen()) return;
    if (!OwnWindow.open) {
      OwnWindow.show();
      FitImage();
    }
    Boxes.f.focus();
  }

  function Close() {
    if (!OwnWindow.open) return;
    closing = true;
    try {
      OwnWindow.close();
    } finally {
      closing = false;
    }
  }

  // A fresh session of the window, its boxes holding what was kept.
  function Reset() {
    Close();
    sheet?.delete();
    sheet = new core.OwnWorksheet();
    sheet.SetImageSize(graphSize.width, graphSize.height);
    Show(sheet.View());
    FillBoxes(SavedTexts() ?? core.OwnStartTexts());
    for (const box of [...Columns, Field]) box.checked = true;
    TrueName.textContent = kTrueName;
    Listing.replaceChildren();
    // An empty picture, shown when the window opens.
    store.width = graphSize.width;
    store.height = graphSize.height;
  }

  function PutTexts() {
    const texts = core.OwnWindowTexts();
    for (const element of OwnWindow.querySelectorAll('[data-text]')) {
      element.textContent = texts[element.dataset.text];
    }
    page.menuEntries.own = {text: `${texts.title}…`, shortcut: 'Ctrl+K', usable: () => true,
                            act: Open};
  }

  function Wire() {
    for (const box of kExitHandlers.keys()) box.addEventListener('blur', BoxLeft);
    ButtonGo.addEventListener('click', ButtonGoClick);
    ButtonWrite.addEventListener('click', ButtonWriteClick);
    Columns.forEach((column, method) => column.addEventListener('change', () => {
      Act('OwnShowColumn', () => sheet.ShowColumn(method, column.checked));
    }));
    Field.addEventListener('change', () => {
      Act('OwnShowDirectionField', () => sheet.ShowDirectionField(Field.checked));
    });
    $('OwnExamples').addEventListener('click', OpenExamples);
    $('OwnClear').addEventListener('click', ClearInput);
    $('OwnCloseButton').addEventListener('click', Close);
    Listing.addEventListener('contextmenu', (event) => page.ShowContextMenu(event, memoMenu, face));
    Image.addEventListener('contextmenu', (event) => page.ShowContextMenu(event, imageMenu, face));
    const title = $('OwnTitle');
    title.addEventListener('pointerdown', page.DragWindow);
    title.addEventListener('pointerup', () => requestAnimationFrame(FitImage));
    OwnWindow.addEventListener('keydown', (event) => {
      if (event.key !== 'Escape' || page.BoxOpen()) return;
      event.preventDefault();
      Close();
    });
    window.addEventListener('resize', FitImage);
  }

  // ---- the share link ----

  // The typed texts, the columns drawn and the field, under keys of their own; only while the
  // window is open.
  const kShareKeys = {f: 'of', exact: 'oe', xa: 'oxa', ya: 'oya', xb: 'oxb', n: 'on', m: 'om'};

  function ShareParts() {
    if (!OwnWindow.open) return [];
    const parts = kTextKeys.map((key) => [kShareKeys[key], Text(key)]);
    parts.push(['oc', kColumnKeys.filter((_, at) => Columns[at].checked).join(',')]);
    parts.push(['od', Field.checked ? '1' : '0']);
    return parts;
  }

  // Why the link's part for this window cannot be used, or nothing; the columns become flags.
  function CheckShare(share) {
    const own = [...Object.values(kShareKeys), 'oc', 'od'].filter((key) => key in share);
    if (own.length && !('of' in share)) return '自分の式がありません';
    if ('oc' in share) {
      const named = share.oc === '' ? [] : share.oc.split(',');
      if (!named.every((name) => kColumnKeys.includes(name)) ||
          new Set(named).size !== named.length) {
        return '列の名前が違います';
      }
      share.oc = kColumnKeys.map((name) => named.includes(name));
    }
    if ('od' in share && share.od !== '0' && share.od !== '1') return '方向場の指定が違います';
    return '';
  }

  // A person's actions: open the window, type into each box and leave it, set the switches,
  // calculate.
  function ReplaySteps(share) {
    if (!('of' in share)) return [];
    const steps = [Open];
    for (const key of kTextKeys) {
      if (!(kShareKeys[key] in share)) continue;
      steps.push(() => {
        Boxes[key].value = share[kShareKeys[key]];
        kExitHandlers.get(Boxes[key])?.();
      });
    }
    steps.push(() => {
      const wanted = [...(share.oc ?? Columns.map(() => true)), (share.od ?? '1') === '1'];
      [...Columns, Field].forEach((box, at) => {
        if (box.checked === wanted[at]) return;
        box.checked = wanted[at];
        box.dispatchEvent(new Event('change'));
      });
    });
    steps.push(ButtonGoClick);
    return steps;
  }

  page.own = {
    face, Open, Close, Reset, ShareParts, CheckShare, ReplaySteps,
    Contains: (element) => OwnWindow.contains(element),
    // null: the page's limit for a box; the equations may be as long as the parser reads.
    shareLimits: {oxa: null, oya: null, oxb: null, on: null, om: null, oc: null, od: null},
    Start(module) {
      core = module;
      graphSize = core.OwnGraphSize();
      const limit = core.ExpressionLengthLimit();
      Object.assign(page.own.shareLimits, {of: limit, oe: limit});
      PutTexts();
      exampleMenu = ExampleEntries();
      Wire();
    },
  };
})();
